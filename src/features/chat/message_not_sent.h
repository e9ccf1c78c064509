#pragma once

#include <QString>

#include <exception>

// A message that never left: the conversation could not take it. What it held stays with the
// user: the composer's text, the forward list and the uploads.
class MessageNotSent : public std::exception {
public:
    enum class Reason {
        // The conversation has not loaded: a channel whose record has not arrived, a direct
        // conversation without its members.
        notLoaded,
        // Another message of the conversation is still on its way.
        anotherSending,
    };

    explicit MessageNotSent(Reason reason) : m_reason(reason) {}

    Reason reason() const { return m_reason; }

    const char* what() const noexcept override {
        return m_reason == Reason::notLoaded ? "the conversation has not loaded"
                                             : "another message is still being sent";
    }

private:
    Reason m_reason;
};

// What the user is told about it, in the program's language.
QString notSentText(const MessageNotSent& notSent);
