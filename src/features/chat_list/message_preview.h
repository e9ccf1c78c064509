#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCache>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// One piece of a message's first line.
struct PreviewSegment {
    enum class Kind { text, link, mention, emoji, image };
    Kind kind = Kind::text;
    QString text;  // the emoji's characters for an emoji; "" for an image
    QString href;  // links only
    bool operator==(const PreviewSegment&) const = default;
};

// The start of a message's rendered HTML: what its first line shows, read with an HTML parser.
// Whitespace collapses as a browser collapses it; the first block boundary (paragraph, list
// item, quote, line break, code line) after any shown content ends the line. Images (an
// attribute of the value image/png or image/jpeg, or any picture but an emoji's) become one
// image segment, emoji spans their
// characters, mentions the text of their first child; hidden parts (aria-hidden, the TeX source
// of formulas) are left out.
QList<PreviewSegment> messagePreviewSegments(const QString& html);

// The segments as Qt's styled text (one line): mentions bold in the given colour, links as
// anchors, images as the given label, everything else escaped.
QString messagePreviewStyledText(const QList<PreviewSegment>& segments, const QColor& mentionColor,
                                 const QString& imageLabel);

// The one-line previews of the chat list's rows, parsed once per message id and content: a row
// that repaints for another reason reuses the parse. One per process (the QML singleton
// MessagePreviews).
class MessagePreview : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MessagePreviews)
    QML_SINGLETON

public:
    // Not default-constructible, so that the views get the shared instance (create), never one
    // of their own.
    explicit MessagePreview(QObject* parent) : QObject(parent) {}
    static MessagePreview* instance();
    // For the views: the instance, kept by C++ (an engine never deletes it).
    static MessagePreview* create(QQmlEngine*, QJSEngine*);

    // The styled text of the message's first line.
    Q_INVOKABLE QString styledText(qint64 messageId, const QString& html,
                                   const QColor& mentionColor, const QString& imageLabel);

    const QList<PreviewSegment>& segments(qint64 messageId, const QString& html);
    int parses() const { return m_parses; }

private:
    struct Entry {
        QString html;
        QList<PreviewSegment> segments;
    };
    QCache<qint64, Entry> m_cache{4000};
    int m_parses = 0;
};
