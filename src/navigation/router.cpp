/*
 * Carries out navigation on a root stack and one stack per shell branch. Each operation resolves a
 * location or name to a match, builds pages from it, installs them through setStack and ends in
 * flush. setStack tells the observers at once and marks the navigator as dirty; flush then emits
 * the signals for the views, comparing the new state with what was last published. Whether the
 * shell is shown is not stored but read from the first page of the root stack, so the order in
 * which root and branch stacks are changed matters. Page ids are never reused, and they are how
 * two versions of a stack are compared.
 */
#include "navigation/router.h"

#include "navigation/page_components.h"

namespace {
QString transitionName(RouteTransition transition) {
    switch (transition) {
        case RouteTransition::fade:
            return QStringLiteral("fade");
        case RouteTransition::none:
            return QStringLiteral("none");
        // Handled by the return after the switch. With no default label, a compiler can warn when
        // a new enum value is not covered.
        case RouteTransition::platformDefault:
            break;
    }
    return QStringLiteral("default");
}

// Numbers become their text, 5 turning into "5". A value with no text form becomes an empty
// string, which namedLocation rejects as a missing parameter.
QHash<QString, QString> textParams(const QVariantMap& params) {
    QHash<QString, QString> texts;
    for (auto it = params.begin(); it != params.end(); ++it) texts.insert(it.key(), it->toString());
    return texts;
}

// A negative route stands for a page outside the table and counts as beside the shell.
int branchOf(int route) {
    return route >= 0 ? routeTable().at(route).branch : -1;
}

// The location of one route of a match: its own pattern filled with the match's parameters.
QString locationOf(int route, const RouteMatch& match) {
    return namedLocation(routeTable().at(route).name, match.params);
}
}  // namespace

Router::Router(QObject* parent) : QObject(parent) {}

// Observers are shared and kept as long as the router, and are told in the order they were added.
void Router::addObserver(std::shared_ptr<RouteObserver> observer) {
    m_observers.push_back(std::move(observer));
}

void Router::start() {
    go(QString::fromLatin1(kInitialLocation));
}

QString Router::location() const {
    if (m_root.isEmpty()) return {};
    // With the shell on top, the visible page is the top of the current branch. A page pushed
    // above the shell takes precedence and reports its own location.
    if (m_root.last().name == QLatin1String(kShellPage)) {
        const auto& branch = m_branches[m_currentBranch];
        return branch.isEmpty() ? QString() : branch.last().location;
    }
    return m_root.last().location;
}

// Looks at the first root page, not the last, so the shell still counts as shown while other pages
// lie above it.
bool Router::shellShown() const {
    return !m_root.isEmpty() && m_root.first().name == QLatin1String(kShellPage);
}

// Pages already on the stacks are not rebuilt. The signal also announces wideWindow, even when the
// width class stays the same.
void Router::setWindowWidth(qreal width) {
    if (qFuzzyCompare(width, m_windowWidth)) return;
    m_windowWidth = width;
    Q_EMIT windowWidthChanged();
}

bool Router::wideWindow() const {
    const ScreenSize size = currentSize(m_windowWidth);
    return size == ScreenSize::desktop || size == ScreenSize::laptop;
}

const QList<RoutePage>& Router::stack(int navigator) const {
    // The cast only lets both versions share one lookup; mutableStack changes nothing itself and
    // the result is const again.
    return const_cast<Router*>(this)->mutableStack(navigator);
}

// Any index outside the branches selects the root stack, kRootNavigator among them.
QList<RoutePage>& Router::mutableStack(int navigator) {
    if (navigator >= 0 && navigator < kBranchCount) return m_branches[navigator];
    return m_root;
}

Router::Resolved Router::resolve(QString location) const {
    Resolved resolved{location, matchLocation(location), {}};
    const int auth = routeIndexByName(QStringLiteral("/auth"));
    // "/auth" sends a signed-in user to the chat list; one hop, the target never redirects.
    if (resolved.match && resolved.match->chain.contains(auth) && m_signedIn && m_signedIn()) {
        resolved.location = QStringLiteral("/messenger");
        resolved.match = matchLocation(resolved.location);
    }
    return resolved;
}

RoutePage Router::makePage(int route, const RouteMatch& match, const QVariant& extra) {
    RoutePage page;
    page.id = m_nextPageId++;
    page.route = route;
    page.name = routeTable().at(route).name;
    // Rebuilt from the decoded parameters, so it may be spelled differently from the location
    // asked for: /group-chat/5/1,2 becomes /group-chat/5/1%2C2, and a query is gone.
    page.location = locationOf(route, match);
    page.params = match.params;
    page.extra = extra;
    RouteMatch own = match;
    // buildPage works on the last route of the chain, so the chain is cut after this one. For {7,
    // 8} the page of route 7 gets {7}; without the cut both pages would be built as route 8.
    own.chain = match.chain.mid(0, match.chain.indexOf(route) + 1);
    page.setup = buildPage(own, extra, currentSize(m_windowWidth));
    return page;
}

RoutePage Router::makeErrorPage(const QString& location, const QString& reason) {
    RoutePage page;
    page.id = m_nextPageId++;
    page.name = QString::fromLatin1(kErrorPage);
    page.location = location;
    page.setup.page = page.name;
    page.setup.properties.insert(QStringLiteral("location"), location);
    page.setup.properties.insert(QStringLiteral("reason"), reason);
    return page;
}

RoutePage Router::makeShellPage() {
    RoutePage page;
    page.id = m_nextPageId++;
    page.name = QString::fromLatin1(kShellPage);
    page.setup.page = page.name;
    return page;
}

// The result is never empty, and the callers rely on that when they take its last page. Every page
// of the chain receives the same extra.
QList<RoutePage> Router::pagesFor(const Resolved& resolved, const QVariant& extra) {
    if (!resolved.match) {
        return {makeErrorPage(resolved.location, resolved.reason.isEmpty()
                                                     ? QStringLiteral("no route for this location")
                                                     : resolved.reason)};
    }
    QList<RoutePage> pages;
    try {
        for (const int route : resolved.match->chain)
            pages.append(makePage(route, *resolved.match, extra));
    } catch (const RouteError& error) {
        // One failing page discards the whole chain, including pages already built. Their ids stay
        // used up, which leaves harmless gaps in the numbering.
        return {makeErrorPage(resolved.location, QString::fromUtf8(error.what()))};
    }
    return pages;
}

int Router::navigatorOf(const RoutePage& page) const {
    const int branch = branchOf(page.route);
    return branch >= 0 ? branch : kRootNavigator;
}

// `previous` points into a page list of the caller, so it holds only for the duration of the call.
// It is null when no page lies below.
void Router::tell(RouteChange change, const RoutePage& page, const RoutePage* previous) {
    for (const auto& observer : m_observers) observer->didChange(change, page, previous);
}

void Router::setStack(int navigator, QList<RoutePage> pages, bool popped) {
    QList<RoutePage>& stack = mutableStack(navigator);
    // The old list is kept alive here because the observers receive references and pointers into
    // it.
    const QList<RoutePage> before = std::exchange(stack, std::move(pages));
    const QList<RoutePage>& after = stack;
    qsizetype common = 0;
    // Pages are compared by id, not by location. Going to the location already shown builds new
    // pages and so counts as a change.
    while (common < before.size() && common < after.size() && before[common].id == after[common].id)
        ++common;
    // Unchanged stacks leave no mark, so callers may set a stack without first testing whether it
    // differs.
    if (common == before.size() && common == after.size()) return;

    const auto below = [](const QList<RoutePage>& list, qsizetype i) {
        return i > 0 ? &list[i - 1] : nullptr;
    };
    // One new top page in place of one old one is reported as a single replace, with the old page
    // as `previous`. Otherwise the old pages go from the top down and the new ones come from the
    // bottom up: ids [1, 2, 3] to [1, 4] report 3 and 2 removed, then 4 pushed.
    if (before.size() - common == 1 && after.size() - common == 1) {
        tell(RouteChange::replace, after.last(), &before.last());
    } else {
        for (qsizetype i = before.size() - 1; i >= common; --i)
            tell(popped ? RouteChange::pop : RouteChange::remove, before[i], below(before, i));
        for (qsizetype i = common; i < after.size(); ++i)
            tell(RouteChange::push, after[i], below(after, i));
    }
    m_dirty.insert(navigator);
}

// Showing the shell replaces whatever the root stack held. Hiding it clears only the branches, so
// the caller must still install new root pages; until then shellShown keeps answering true.
void Router::setShell(bool shown) {
    const bool was = shellShown();
    if (shown == was) return;
    if (shown) {
        setStack(kRootNavigator, {makeShellPage()});
    } else {
        // The branches' histories go with the shell.
        for (int branch = 0; branch < kBranchCount; ++branch) setStack(branch, {});
    }
}

void Router::setCurrentBranch(int branch) {
    m_currentBranch = branch;
}

void Router::flush() {
    // Everything is in place before anyone hears of it, so a listener that navigates again
    // starts from the finished state.
    const QSet<int> dirty = std::exchange(m_dirty, {});
    const bool shell = shellShown();
    const bool shellChanged = shell != m_published.shellShown;
    const bool branchChanged = m_currentBranch != m_published.currentBranch;
    const QString now = location();
    const bool locationChanged = now != m_published.location;
    // Stored before the first signal for the same reason: a flush nested inside a listener must
    // compare with this state, not with the one before it.
    m_published = {shell, m_currentBranch, now};
    // Branches before the root: a shell that appears finds its branches filled.
    for (int branch = 0; branch < kBranchCount; ++branch) {
        if (dirty.contains(branch)) Q_EMIT pagesChanged(branch);
    }
    if (dirty.contains(kRootNavigator)) Q_EMIT pagesChanged(kRootNavigator);
    if (shellChanged) Q_EMIT shellShownChanged();
    if (branchChanged) Q_EMIT currentBranchChanged();
    // The local flag of the same name hides the signal, hence the explicit this.
    if (locationChanged) Q_EMIT this->locationChanged();
}

void Router::go(const QString& location, const QVariant& extra) {
    goResolved(resolve(location), extra);
}

void Router::goResolved(const Resolved& resolved, const QVariant& extra) {
    QList<RoutePage> pages = pagesFor(resolved, extra);
    // The innermost page decides the navigator for the whole chain, parents included.
    const int branch = branchOf(pages.last().route);
    if (branch >= 0) {
        if (shellShown()) {
            // Drops the pages above the shell but keeps the shell page with its id, so the other
            // branches keep their histories.
            setStack(kRootNavigator, m_root.mid(0, 1));
        } else {
            setShell(true);
        }
        setStack(branch, std::move(pages));
        setCurrentBranch(branch);
    } else {
        // Has to come before the root stack is replaced. Afterwards shellShown would already be
        // false, setShell would return early and the branches would keep their pages.
        setShell(false);
        setStack(kRootNavigator, std::move(pages));
    }
    flush();
}

Router::Resolved Router::resolveName(const QString& name, const QVariantMap& params) const {
    try {
        return resolve(::namedLocation(name, textParams(params)));
    } catch (const RouteError& error) {
        // The name takes the location's place, so the error page shows what was asked for along
        // with the reason.
        return {name, std::nullopt, QString::fromUtf8(error.what())};
    }
}

void Router::goNamed(const QString& name, const QVariantMap& params, const QVariant& extra) {
    goResolved(resolveName(name, params), extra);
}

void Router::push(const QString& location, const QVariant& extra) {
    pushResolved(resolve(location), extra);
}

void Router::pushResolved(const Resolved& resolved, const QVariant& extra) {
    QList<RoutePage> chain = pagesFor(resolved, extra);
    // The parents are built but not added: pushing a group chat's chat_info puts only the info
    // page on top, whereas go would also place the chat beneath it.
    RoutePage page = chain.last();
    const int branch = branchOf(page.route);
    if (branch >= 0) {
        // A branch page cannot be seen without the shell, so the push becomes a go, which brings
        // the shell up and builds the pages anew.
        if (!shellShown()) {
            goResolved(resolved, extra);
            return;
        }
        setStack(branch, m_branches[branch] + QList<RoutePage>{page});
        setCurrentBranch(branch);
    } else {
        setStack(kRootNavigator, m_root + QList<RoutePage>{page});
    }
    flush();
}

void Router::pushNamed(const QString& name, const QVariantMap& params, const QVariant& extra) {
    pushResolved(resolveName(name, params), extra);
}

void Router::pushReplacementNamed(const QString& name, const QVariantMap& params,
                                  const QVariant& extra) {
    const Resolved resolved = resolveName(name, params);
    const RoutePage page = pagesFor(resolved, extra).last();
    const int branch = branchOf(page.route);
    if (branch >= 0) {
        if (!shellShown()) {
            goResolved(resolved, extra);
            return;
        }
        QList<RoutePage> pages = m_branches[branch];
        if (!pages.isEmpty()) pages.removeLast();
        pages.append(page);
        setStack(branch, std::move(pages));
        setCurrentBranch(branch);
    } else {
        QList<RoutePage> pages = m_root;
        if (!pages.isEmpty()) pages.removeLast();
        // If the page just removed was the shell itself, the list is now empty and the branches
        // must be cleared with it. A shell still at the bottom stays, with its branches untouched.
        if (pages.isEmpty() || pages.first().name != QLatin1String(kShellPage)) setShell(false);
        pages.append(page);
        setStack(kRootNavigator, std::move(pages));
    }
    flush();
}

bool Router::canPopNavigator(int navigator) const {
    // The last page of a navigator cannot be popped, so a root stack holding just the shell
    // answers false.
    return stack(navigator).size() > 1;
}

void Router::popNavigator(int navigator) {
    if (!canPopNavigator(navigator)) return;
    QList<RoutePage> pages = stack(navigator);
    pages.removeLast();
    // The flag makes observers hear a pop instead of a remove.
    setStack(navigator, std::move(pages), true);
    flush();
}

bool Router::canPop() const {
    if (canPopNavigator(kRootNavigator)) return true;
    return shellShown() && canPopNavigator(m_currentBranch);
}

void Router::pop() {
    // Pages above the shell cover the branches, so they go first: with the shell and one page on
    // the root stack, that page is removed and the branch stays as it was.
    if (canPopNavigator(kRootNavigator)) {
        popNavigator(kRootNavigator);
    } else if (shellShown()) {
        popNavigator(m_currentBranch);
    }
}

void Router::goBranch(int index) {
    if (!shellShown() || index < 0 || index >= kBranchCount) return;
    if (m_branches[index].isEmpty()) {
        const int route = branchInitialRoute(index);
        // The pattern doubles as the location, which works as long as a branch's first route has
        // no parameters. A parameter would be filled with its own placeholder text.
        setStack(index, {makePage(route, *matchLocation(routePattern(route)), {})});
    }
    // Choosing the branch already shown still closes the pages above the shell; if there are none,
    // nothing changes and flush emits nothing.
    setStack(kRootNavigator, m_root.mid(0, 1));
    setCurrentBranch(index);
    flush();
}

QString Router::namedLocation(const QString& name, const QVariantMap& params) const {
    try {
        // Inside the class the member hides the free function of the same name, so the leading ::
        // is needed.
        return ::namedLocation(name, textParams(params));
    } catch (const RouteError&) {
        return {};
    }
}

// Builds a fresh snapshot on each call, so a view has to ask again after pagesChanged. The id
// tells it which pages stayed.
QVariantList Router::pages(int navigator) const {
    QVariantList list;
    for (const RoutePage& page : stack(navigator)) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), page.id);
        map.insert(QStringLiteral("name"), page.name);
        map.insert(QStringLiteral("location"), page.location);
        map.insert(QStringLiteral("page"), page.setup.page);
        map.insert(QStringLiteral("component"), pageComponentUrl(page.setup.page));
        map.insert(QStringLiteral("takesShell"), pageTakesShell(page.setup.page));
        map.insert(QStringLiteral("properties"), page.setup.properties);
        map.insert(QStringLiteral("transition"), transitionName(page.setup.transition));
        map.insert(QStringLiteral("key"), page.setup.key);
        // A page that collapses on wide windows is decided by the view, as the width changes.
        map.insert(QStringLiteral("empty"), page.setup.empty && !page.setup.collapsesOnWide);
        map.insert(QStringLiteral("collapsesOnWide"), page.setup.collapsesOnWide);
        list.append(map);
    }
    return list;
}

