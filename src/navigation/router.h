#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "navigation/route_observer.h"
#include "navigation/route_table.h"

// The program's one router. It keeps a stack of pages per navigator: the root navigator, which
// holds either the navigation shell or the full-window pages beside it, and one navigator per
// shell branch, each with its own history that lives as long as the shell is shown. Views
// mirror these stacks (pagesChanged) and call the operations below; nothing else changes them.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY currentBranchChanged)
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY shellShownChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool wideWindow READ wideWindow NOTIFY windowWidthChanged)

public:
    static constexpr int kRootNavigator = -1;
    // Page names of the two pages that are no route of the table.
    static constexpr auto kShellPage = "ScaffoldWithNestedNavigation";
    static constexpr auto kErrorPage = "RouteErrorPage";
    // Where the program starts.
    static constexpr auto kInitialLocation = "/";

    explicit Router(QObject* parent = nullptr);

    // Whether the user is signed in, read each time "/auth" is matched. Unset: not signed in.
    void setSignedInCheck(std::function<bool()> check) { m_signedIn = std::move(check); }
    void addObserver(std::shared_ptr<RouteObserver> observer);

    // Shows the initial location; the root view calls it once.
    void start();

    QString location() const;
    int currentBranch() const { return m_currentBranch; }
    bool shellShown() const;
    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    // Desktop and laptop widths, where "/chat" builds an empty box.
    bool wideWindow() const;

    const QList<RoutePage>& stack(int navigator) const;

    // Replaces the pages with those of the location's route and its parents.
    Q_INVOKABLE void go(const QString& location, const QVariant& extra = {});
    Q_INVOKABLE void goNamed(const QString& name, const QVariantMap& params = {},
                             const QVariant& extra = {});
    // Adds the location's page on top of its navigator.
    Q_INVOKABLE void push(const QString& location, const QVariant& extra = {});
    Q_INVOKABLE void pushNamed(const QString& name, const QVariantMap& params = {},
                               const QVariant& extra = {});
    // Puts the page in place of the top page of its navigator.
    Q_INVOKABLE void pushReplacementNamed(const QString& name, const QVariantMap& params = {},
                                          const QVariant& extra = {});
    // Whether pop() would remove a page: of the root navigator above the shell, or else of the
    // current branch.
    Q_INVOKABLE bool canPop() const;
    Q_INVOKABLE void pop();
    // The same for one navigator; nothing happens when it holds a single page.
    Q_INVOKABLE bool canPopNavigator(int navigator) const;
    Q_INVOKABLE void popNavigator(int navigator);
    // Shows a shell branch where it was left (its first route the first time). Does nothing
    // while the shell is not shown or for an index outside the branches.
    Q_INVOKABLE void goBranch(int index);
    // The location of a named route (each parameter percent-encoded); "" for an unknown name or
    // a missing parameter.
    Q_INVOKABLE QString namedLocation(const QString& name, const QVariantMap& params = {}) const;

    // For the views: the pages of a navigator, each a map of id, name, location, page,
    // component, takesShell, properties, transition ("default", "fade", "none"), key, empty,
    // collapsesOnWide.
    Q_INVOKABLE QVariantList pages(int navigator) const;

Q_SIGNALS:
    void pagesChanged(int navigator);
    void locationChanged();
    void currentBranchChanged();
    void shellShownChanged();
    void windowWidthChanged();

private:
    struct Resolved {
        QString location;
        std::optional<RouteMatch> match;
        // Why there is no match, when it is known.
        QString reason;
    };

    Resolved resolve(QString location) const;
    // The named route's location, resolved; no match (and the error page) for an unknown name
    // or a missing parameter.
    Resolved resolveName(const QString& name, const QVariantMap& params) const;
    void pushResolved(const Resolved& resolved, const QVariant& extra);
    void goResolved(const Resolved& resolved, const QVariant& extra);
    RoutePage makePage(int route, const RouteMatch& match, const QVariant& extra);
    RoutePage makeErrorPage(const QString& location, const QString& reason);
    RoutePage makeShellPage();
    // The pages of a match's chain, outermost first; an error page when one cannot be built.
    QList<RoutePage> pagesFor(const Resolved& resolved, const QVariant& extra);
    QList<RoutePage>& mutableStack(int navigator);
    int navigatorOf(const RoutePage& page) const;

    // Installs new pages on a navigator and tells observers and views what changed.
    void setStack(int navigator, QList<RoutePage> pages, bool popped = false);
    void setShell(bool shown);
    void setCurrentBranch(int branch);
    // Tells the views what the operation changed.
    void flush();
    void tell(RouteChange change, const RoutePage& page, const RoutePage* previous);

    std::function<bool()> m_signedIn;
    std::vector<std::shared_ptr<RouteObserver>> m_observers;
    QList<RoutePage> m_root;
    std::array<QList<RoutePage>, kBranchCount> m_branches;
    int m_currentBranch = 0;
    int m_nextPageId = 1;
    qreal m_windowWidth = 0;
    // Navigators changed since the last flush.
    QSet<int> m_dirty;
    // What the views were last told.
    struct Published {
        bool shellShown = false;
        int currentBranch = 0;
        QString location;
    } m_published;
};
