#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

// How a registration hands out instances.
enum class RegistrationKind {
    factory,  // every lookup builds a new instance; the locator keeps none
    lazy,     // built by the first lookup, then the same instance every time
    eager,    // built by the registration itself, at its place in the order
    async,    // built by an awaited task during set-up, then handed out like a lazy one
};

// A lookup of a type nobody registered, a second registration of a type, or a singleton whose
// construction needs itself.
class ServiceLocatorError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The process-wide registry of services, repositories, use cases and state holders, keyed by
// type. Only start-up and the root view talk to it; classes receive what they need through
// their constructors. Everything runs on the GUI thread: no locking.
//
// Singletons live until the locator is destroyed (main does that before the application
// object goes), and then go in the reverse order of their creation, so that nothing outlives
// what it was built from.
class ServiceLocator {
public:
    struct Registration {
        QString typeName;
        RegistrationKind kind;
    };

    ServiceLocator() = default;
    ~ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // The process-wide instance.
    static ServiceLocator& instance();

    template <typename T>
    void registerFactory(std::function<std::shared_ptr<T>()> make) {
        add<T>(RegistrationKind::factory, erase(std::move(make)));
    }

    template <typename T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> make) {
        add<T>(RegistrationKind::lazy, erase(std::move(make)));
    }

    // Builds the instance now; a failure of the construction propagates and leaves the type
    // registered but without instance, so a later lookup tries again.
    template <typename T>
    void registerSingleton(std::function<std::shared_ptr<T>()> make) {
        add<T>(RegistrationKind::eager, erase(std::move(make)));
        get<T>();
    }

    // Awaits the creation; the type is registered before the wait, so that a concurrent
    // registration test sees it, and its lookups during the wait fail.
    template <typename T>
    QCoro::Task<> registerSingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> make) {
        add<T>(RegistrationKind::async, nullptr);
        const std::shared_ptr<T> made = co_await make();
        if (!made) throw ServiceLocatorError("async singleton of " + typeName<T>() + " is null");
        settle(typeid(T), made);
    }

    template <typename T>
    bool isRegistered() const {
        return m_entries.contains(typeid(T));
    }

    template <typename T>
    std::shared_ptr<T> get() {
        return std::static_pointer_cast<T>(resolve(typeid(T)));
    }

    // The registrations in the order they were made.
    QList<Registration> registrations() const;
    // Looks the index-th registration up as get<T>() would, for checks that every recipe
    // finds what it needs.
    std::shared_ptr<void> getAt(qsizetype index) { return resolve(m_order.at(index)); }
    // Whether a singleton of the type exists (false for factories).
    template <typename T>
    bool hasInstance() const {
        const auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    // Destroys every singleton, newest first, and forgets every registration.
    void reset();

private:
    using Make = std::function<std::shared_ptr<void>()>;

    struct Entry {
        RegistrationKind kind;
        Make make;
        std::shared_ptr<void> instance;
        bool building = false;
    };

    template <typename T>
    static Make erase(std::function<std::shared_ptr<T>()> make) {
        return [make = std::move(make)]() -> std::shared_ptr<void> { return make(); };
    }

    template <typename T>
    static std::string typeName() {
        return demangle(typeid(T).name());
    }

    template <typename T>
    void add(RegistrationKind kind, Make make) {
        addEntry(typeid(T), kind, std::move(make));
    }

    static std::string demangle(const char* mangled);
    void addEntry(std::type_index type, RegistrationKind kind, Make make);
    void settle(std::type_index type, std::shared_ptr<void> instance);
    std::shared_ptr<void> resolve(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_order;
    // Singletons in order of creation, for destruction in reverse.
    std::vector<std::shared_ptr<void>> m_created;
};
