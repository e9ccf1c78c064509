/*
 * Keeps one entry per type and builds instances on demand. addEntry() stores the recipe, resolve()
 * runs it or returns the kept instance, and settle() supplies the result of an awaited creation.
 * Every kept singleton is also listed in creation order, which reset() walks backwards.
 */
#include "core/dependency_injection/service_locator.h"

#include <cxxabi.h>

#include <cstdlib>

ServiceLocator::~ServiceLocator() {
    reset();
}

ServiceLocator& ServiceLocator::instance() {
    static ServiceLocator locator;
    return locator;
}

std::string ServiceLocator::demangle(const char* mangled) {
    int status = 0;
    // The returned buffer is malloc-allocated, hence free() below; on failure the mangled name is
    // used.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

void ServiceLocator::addEntry(std::type_index type, RegistrationKind kind, Make make) {
    // Without this check emplace() would silently keep the old entry.
    if (m_entries.contains(type))
        throw ServiceLocatorError(demangle(type.name()) + " is registered already");
    m_entries.emplace(type, Entry{kind, std::move(make), nullptr, false});
    m_order.push_back(type);
}

void ServiceLocator::settle(std::type_index type, std::shared_ptr<void> instance) {
    const auto it = m_entries.find(type);
    // A reset during the wait dropped the registration; the instance goes with the task.
    if (it == m_entries.end()) return;
    it->second.instance = instance;
    m_created.push_back(std::move(instance));
}

std::shared_ptr<void> ServiceLocator::resolve(std::type_index type) {
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw ServiceLocatorError(demangle(type.name()) + " is not registered");
    Entry& entry = it->second;
    if (entry.instance) return entry.instance;
    // An async entry has no recipe to run, so only settle() can fill it.
    if (entry.kind == RegistrationKind::async)
        throw ServiceLocatorError(demangle(type.name()) + " is still being created");
    // If A's recipe gets B and B's gets A, the second lookup of A ends here instead of recursing
    // forever.
    if (entry.building)
        throw ServiceLocatorError(demangle(type.name()) + " needs itself to be built");

    // Copy the recipe: building may register or look up other types, which may rehash the
    // table and move `entry`.
    const Make make = entry.make;
    if (entry.kind == RegistrationKind::factory) return make();

    entry.building = true;
    std::shared_ptr<void> made;
    try {
        made = make();
    } catch (...) {
        // Clears the mark so that a later lookup retries; the entry is searched again because the
        // recipe may have reset the locator.
        if (const auto again = m_entries.find(type); again != m_entries.end())
            again->second.building = false;
        throw;
    }
    Entry& built = m_entries.at(type);
    built.building = false;
    if (!made) throw ServiceLocatorError(demangle(type.name()) + " was built as null");
    built.instance = made;
    // Dependencies fetched inside make() were added before this one, so they are destroyed after
    // it.
    m_created.push_back(made);
    return made;
}

QList<ServiceLocator::Registration> ServiceLocator::registrations() const {
    QList<Registration> list;
    list.reserve(static_cast<qsizetype>(m_order.size()));
    for (const auto& type : m_order)
        list.append({QString::fromStdString(demangle(type.name())), m_entries.at(type).kind});
    return list;
}

void ServiceLocator::reset() {
    // Drops the table's references first, so that the pops below release the locator's last ones
    // in order.
    for (auto& [type, entry] : m_entries) entry.instance.reset();
    while (!m_created.empty()) m_created.pop_back();
    m_entries.clear();
    m_order.clear();
}
