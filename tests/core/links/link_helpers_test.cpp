/*
 * Table-driven Qt Test slots that pin down how addresses found in messages are classified,
 * resolved against an organization's base address, cleaned and read. Each _data slot fills a
 * table, and Qt Test then runs the slot of the same name once per row, where QFETCH reads the
 * columns back by name and type. The tables pass the base as an argument, so their results do not
 * hang on the global AppConstants::baseUrl; currentBaseIsRead is the slot that changes this shared
 * value, and it puts it back. Where "nothing" and "empty" are different answers, a null QString in
 * the table means nothing.
 */
#include <QScopeGuard>
#include <QTest>

#include <optional>

#include "core/config/app_constants.h"
#include "core/http/unasked_fetch.h"
#include "core/utils/helpers.h"
#include "test_registry.h"

namespace {
// Has the https scheme, no port and no trailing slash, and the expected values rely on all three:
// kBase + "/call/1" gives a single slash, and port 443 is the own origin while 8443 is not.
const QString kBase = QStringLiteral("https://chat.example.com");

// A null text in a table stands for "nothing".
std::optional<QString> optionalText(const QString& text) {
    // Tests isNull and not isEmpty, so "" remains a value. A "" literal in a table becomes an
    // empty but non-null QString, which is how the row for "archive." can expect an empty
    // extension instead of none.
    return text.isNull() ? std::nullopt : std::optional(text);
}
}  // namespace

class LinkHelpersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The contacts column is the second argument of the call: mailto and tel pass with it and fail
    // without it. The refused rows for other schemes set it to true, so their refusal must come
    // from the scheme and not from the flag.
    void allowedSchemes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("contacts");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://chat.example.com/x" << false << true;
        QTest::newRow("http") << "http://other.test/" << false << true;
        // QUrl stores the scheme in lower case, so the spelling in the message must make no
        // difference, neither for allowed schemes nor for refused ones.
        QTest::newRow("mixed-case https") << "HtTpS://other.test/" << false << true;
        QTest::newRow("mailto by default") << "mailto:ann@example.com" << true << true;
        QTest::newRow("mailto without contacts") << "mailto:ann@example.com" << false << false;
        QTest::newRow("tel") << "tel:+4930123" << true << true;
        QTest::newRow("mixed-case tel without contacts") << "TeL:+4930123" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << true << false;
        QTest::newRow("mixed-case javascript") << "JaVaScRiPt:alert(1)" << true << false;
        QTest::newRow("vbscript") << "vbscript:msgbox(1)" << true << false;
        QTest::newRow("file") << "file:///etc/passwd" << true << false;
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << true << false;
        QTest::newRow("ftp") << "ftp://chat.example.com/x" << true << false;
        // The function gets no base, so a familiar host cannot rescue a scheme that is not on the
        // list.
        QTest::newRow("own host, another scheme") << "ssh://chat.example.com" << true << false;
        // A relative address has an empty scheme and is refused. It has to be resolved first, as
        // parseUrlWithBase does, before this check can pass it.
        QTest::newRow("no scheme") << "/user_uploads/1/x.pdf" << true << false;
    }

    void allowedSchemes() {
        QFETCH(QString, url);
        QFETCH(bool, contacts);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedUrlScheme(QUrl(url), contacts), allowed);
    }

    // Leaves out the second argument. The table passes it in each row, so a changed default would
    // go unnoticed there and fails here.
    void allowedSchemesTakeContactsByDefault() {
        QVERIFY(isAllowedUrlScheme(QUrl(QStringLiteral("mailto:ann@example.com"))));
        QVERIFY(isAllowedUrlScheme(QUrl(QStringLiteral("tel:+4930123"))));
    }

    // External means a web address whose scheme, host or port differs from the base. A false
    // result does not mean that the address belongs to the organization: mailto, javascript and
    // ftp rows give false as well, so callers need a separate rule for those schemes.
    void externalToBase_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("external");
        QTest::newRow("own host") << "https://chat.example.com/#narrow" << kBase << false;
        // 443 is the default port of https. QUrl::port() gives 443 for this address and -1 for
        // kBase, so the comparison has to fill in the default on both sides.
        QTest::newRow("own host, default port spelled")
            << "https://chat.example.com:443/" << kBase << false;
        QTest::newRow("own host in capitals") << "HTTPS://CHAT.Example.com/x" << kBase << false;
        QTest::newRow("own host, another port")
            << "https://chat.example.com:8443/" << kBase << true;
        // The host is the same, but the scheme differs, and with it the default port: 80 against
        // 443.
        QTest::newRow("own host over http") << "http://chat.example.com/" << kBase << true;
        QTest::newRow("another host") << "https://other.test/" << kBase << true;
        // Hosts have to match as whole names. A test for the ending would accept this row, and a
        // test whether the text begins with the base would accept the next two.
        QTest::newRow("subdomain") << "https://evil.chat.example.com/" << kBase << true;
        QTest::newRow("own name as a prefix")
            << "https://chat.example.com.evil.test/" << kBase << true;
        // What stands before the @ is user information; the host of this address is evil.test.
        QTest::newRow("own name as user information")
            << "https://chat.example.com@evil.test/" << kBase << true;
        // Parses as scheme https with the path "evil" and an empty host. A web address without a
        // host matches no base and counts as external.
        QTest::newRow("web address without host") << "https:evil" << kBase << true;
        QTest::newRow("mailto") << "mailto:ann@other.test" << kBase << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << kBase << false;
        QTest::newRow("own host, another scheme") << "ftp://chat.example.com/x" << kBase << false;
        QTest::newRow("base with a port") << "https://127.0.0.1:9443/x"
                                          << "https://127.0.0.1:9443" << false;
        // A missing port means 443 here, not the port of the base, so the two origins differ.
        QTest::newRow("base port, default port") << "https://127.0.0.1/x"
                                                 << "https://127.0.0.1:9443" << true;
        QTest::newRow("http base") << "http://localhost/x"
                                   << "http://localhost" << false;
        QTest::newRow("http base, https address") << "https://localhost/x"
                                                  << "http://localhost" << true;
        // The path of the base plays no part: /x lies outside /team and is still not external.
        QTest::newRow("base with a path") << "https://chat.example.com/x"
                                          << "https://chat.example.com/team" << false;
        // With an empty base no origin is the own one, so web addresses are external, while the
        // mailto row below stays false.
        QTest::newRow("empty base, https") << "https://chat.example.com/"
                                           << "" << true;
        QTest::newRow("empty base, http") << "http://chat.example.com/"
                                          << "" << true;
        QTest::newRow("empty base, mailto") << "mailto:ann@other.test"
                                            << "" << false;
        QTest::newRow("base without scheme") << "https://chat.example.com/"
                                             << "chat.example.com" << true;
        QTest::newRow("base without host") << "https://chat.example.com/"
                                           << "https:" << true;
    }

    void externalToBase() {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(bool, external);
        QCOMPARE(isExternalToBase(QUrl(url), base), external);
    }

    // Three outcomes are covered: an absolute address is kept, a relative one is resolved against
    // the base, and blank text, an invalid address or a relative one with an unusable base gives
    // nothing.
    void parseWithBase_data() {
        QTest::addColumn<QString>("text");  // null: no text
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");  // null: nothing
        // The null text reaches the function as an empty optional, the "" of the next row as an
        // empty string. Both must give nothing.
        QTest::newRow("no text") << QString() << kBase << QString();
        QTest::newRow("empty") << "" << kBase << QString();
        QTest::newRow("blank") << " \t\n" << kBase << QString();
        QTest::newRow("absolute") << "https://other.test/a?b=c" << kBase
                                  << "https://other.test/a?b=c";
        QTest::newRow("absolute in blanks") << "  https://other.test/a \n"
                                            << kBase << "https://other.test/a";
        QTest::newRow("mailto") << "mailto:ann@other.test" << kBase << "mailto:ann@other.test";
        // Resolving does not filter schemes. The result has to go through isAllowedUrlScheme
        // before it is opened.
        QTest::newRow("javascript kept for the scheme check")
            << "javascript:alert(1)" << kBase << "javascript:alert(1)";
        QTest::newRow("path") << "/user_uploads/2/ab/x.pdf" << kBase
                              << "https://chat.example.com/user_uploads/2/ab/x.pdf";
        // kBase has no path, so the fragment follows the host directly, without a slash. The query
        // row below behaves the same way.
        QTest::newRow("fragment") << "#narrow/stream/1-general" << kBase
                                  << "https://chat.example.com#narrow/stream/1-general";
        QTest::newRow("query") << "?q=1" << kBase << "https://chat.example.com?q=1";
        // Two leading slashes replace the host and take just the scheme from the base, so a link
        // that looks relative can lead to another host.
        QTest::newRow("another authority") << "//other.test/x" << kBase << "https://other.test/x";
        QTest::newRow("relative to a base path") << "x/y"
                                                 << "https://chat.example.com/team/"
                                                 << "https://chat.example.com/team/x/y";
        // "/a/.." cancels out while resolving, which leaves /user_uploads/x.
        QTest::newRow("dot segments resolved")
            << "/a/../user_uploads/x" << kBase << "https://chat.example.com/user_uploads/x";
        // Nothing is returned rather than the relative address, so a caller that gets a value can
        // count on an absolute one.
        QTest::newRow("path, empty base") << "/user_uploads/2/ab/x.pdf"
                                          << "" << QString();
        QTest::newRow("fragment, empty base") << "#narrow"
                                              << "" << QString();
        QTest::newRow("base without scheme") << "/x"
                                             << "chat.example.com" << QString();
        // The bracket of the IPv6 host is never closed, which makes the whole address invalid for
        // QUrl.
        QTest::newRow("no address") << "http://[::1" << kBase << QString();
    }

    void parseWithBase() {
        QFETCH(QString, text);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const std::optional<QUrl> url = parseUrlWithBase(optionalText(text), base);
        // Compared before the address itself: a missing value must fail here, as the next line
        // skips an empty optional.
        QCOMPARE(url.has_value(), !expected.isNull());
        if (url) QCOMPARE(url->toString(), expected);
    }

    // A tap downloads the organization's own uploads and hands every other link on.
    void uploadPathOfLink_data() {
        // A match gives the path alone, beginning with /user_uploads/. If the link names a scheme,
        // host or port, these have to fit the base.
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");  // null: not an upload of the organization
        QTest::newRow("upload path, trimmed") << "  /user_uploads/2/ab/x.pdf\n"
                                              << kBase << "/user_uploads/2/ab/x.pdf";
        // A plain upload path needs no resolving, so it is accepted without a base, where
        // parseUrlWithBase gives nothing for the same text.
        QTest::newRow("upload path without a base") << "/user_uploads/2/ab/x.pdf"
                                                    << ""
                                                    << "/user_uploads/2/ab/x.pdf";
        // Scheme, host, query and fragment are dropped: "?download=1#p" does not reach the result.
        QTest::newRow("own host: the path alone")
            << "https://chat.example.com/user_uploads/2/ab/x.pdf?download=1#p" << kBase
            << "/user_uploads/2/ab/x.pdf";
        // The path stays percent-encoded. "%20" must not come back as a blank.
        QTest::newRow("own host, default port spelled")
            << "https://chat.example.com:443/user_uploads/2/ab/Report%20Q1.pdf" << kBase
            << "/user_uploads/2/ab/Report%20Q1.pdf";
        // The text begins with /a/, so the test for the uploads folder has to look at the path
        // after dot segments are resolved.
        QTest::newRow("resolved into the uploads")
            << "/a/../user_uploads/2/x.pdf" << kBase << "/user_uploads/2/x.pdf";
        QTest::newRow("another host")
            << "https://other.test/user_uploads/2/ab/x.pdf" << kBase << QString();
        QTest::newRow("own host, another port")
            << "https://chat.example.com:8443/user_uploads/2/x.pdf" << kBase << QString();
        QTest::newRow("own host, another path")
            << "https://chat.example.com/#narrow" << kBase << QString();
        QTest::newRow("fragment") << "#narrow/stream/1-general" << kBase << QString();
        // The uploads folder counts at the start of the path, not anywhere in the text.
        QTest::newRow("uploads only in the query")
            << "https://chat.example.com/x?u=/user_uploads/2/x.pdf" << kBase << QString();
        QTest::newRow("empty") << " " << kBase << QString();
        QTest::newRow("no address") << "http://[::1" << kBase << QString();
        // Uploads by path alone, on the reader's own machine or network, are none of ours.
        QTest::newRow("file, upload path")
            << "file:///user_uploads/2/ab/x.pdf" << kBase << QString();
        // The host is the own one, but the scheme is not that of the base, so the link would be
        // read from somewhere other than the organization's server.
        QTest::newRow("file, own host")
            << "file://chat.example.com/user_uploads/2/ab/x.pdf" << kBase << QString();
        QTest::newRow("smb, own host")
            << "smb://chat.example.com/user_uploads/2/ab/clip.mp4" << kBase << QString();
        QTest::newRow("smb, another host")
            << "smb://nas/user_uploads/2/ab/clip.mp4" << kBase << QString();
        // Takes https from the base, but the host is other.test, so the leading slash alone does
        // not make it an own path.
        QTest::newRow("another host, scheme-relative")
            << "//other.test/user_uploads/2/ab/clip.mp4" << kBase << QString();
        QTest::newRow("another host over http")
            << "http://any-host/user_uploads/a.mp4" << kBase << QString();
    }

    void uploadPathOfLink() {
        QFETCH(QString, href);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // The leading :: is needed: inside the class the bare name finds this slot, which takes no
        // arguments.
        const std::optional<QString> path = ::uploadPathOfLink(href, base);
        QCOMPARE(path.has_value(), !expected.isNull());
        if (path) QCOMPARE(*path, expected);
    }

    // The forms without a base read the current organization's.
    void currentBaseIsRead() {
        const QString previous = AppConstants::baseUrl;
        // QCOMPARE and QVERIFY return from the slot when they fail, so an assignment at the end
        // would be skipped and the changed base would leak into later tests. The guard runs on
        // each way out, and before previous is destroyed, as it is declared after it.
        const auto restore = qScopeGuard([&] { AppConstants::baseUrl = previous; });
        AppConstants::baseUrl = kBase;
        QCOMPARE(parseUrlWithBase(QStringLiteral("#narrow"))->toString(), kBase + "#narrow");
        QVERIFY(!isExternalToBase(QUrl(kBase + "/x")));
        QCOMPARE(extractMeetingLink(QStringLiteral("<a href=\"/call/1\">x</a>")),
                 kBase + "/call/1");
        // With the base cleared, the same three inputs turn round: the fragment resolves to
        // nothing, the web address becomes external, and the relative meeting link is no longer
        // found.
        AppConstants::baseUrl.clear();
        QVERIFY(!parseUrlWithBase(QStringLiteral("#narrow")));
        QVERIFY(isExternalToBase(QUrl(kBase + "/x")));
        QCOMPARE(extractMeetingLink(QStringLiteral("<a href=\"/call/1\">x</a>")), QString());
    }

    // Mail and telephone addresses start another program with what the sender wrote: they
    // always ask, and a mail program is never told to attach a file.
    void launchConfirmation_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("asks");
        // The one row that opens without asking: a web address on the origin of the base. Mail and
        // telephone need a rule of their own, as isExternalToBase gives false for mailto.
        QTest::newRow("own page") << kBase + "/#narrow" << kBase << false;
        QTest::newRow("another host") << "https://other.test/" << kBase << true;
        QTest::newRow("mailto") << "mailto:ann@example.com" << kBase << true;
        QTest::newRow("mailto in capitals") << "MAILTO:ann@example.com" << kBase << true;
        QTest::newRow("tel") << "tel:+4930123" << kBase << true;
        QTest::newRow("mailto without a base") << "mailto:ann@example.com"
                                               << "" << true;
    }

    void launchConfirmation() {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(bool, asks);
        QCOMPARE(needsLaunchConfirmation(QUrl(url), base), asks);
    }

    // Field names are compared decoded, trimmed and without regard to case. The fields that stay
    // keep their order and their escapes.
    void attachmentFields_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sent");
        QTest::newRow("mail without fields") << "mailto:ann@example.com"
                                             << "mailto:ann@example.com";
        // "%26" has to stay escaped. Written as "&" it would split the body "a&b" into two fields.
        QTest::newRow("subject and body kept")
            << "mailto:ann@example.com?subject=Hi%20there&body=a%26b"
            << "mailto:ann@example.com?subject=Hi%20there&body=a%26b";
        QTest::newRow("attach dropped")
            << "mailto:ann@example.com?subject=Hi&attach=/home/me/.ssh/id_rsa&body=x"
            << "mailto:ann@example.com?subject=Hi&body=x";
        QTest::newRow("attach alone: no query left")
            << "mailto:ann@example.com?attach=file:///etc/passwd"
            << "mailto:ann@example.com";
        QTest::newRow("attach in capitals") << "mailto:ann@example.com?ATTACH=/etc/passwd"
                                            << "mailto:ann@example.com";
        QTest::newRow("attach in mixed case, twice")
            << "mailto:ann@example.com?Attach=/a&to=bo@example.com&aTTach=/b"
            << "mailto:ann@example.com?to=bo@example.com";
        // "%61" is "a" and "%41" is "A", so both names read "attach" once decoded; the second also
        // ends in an escaped blank.
        QTest::newRow("attach spelled with escapes")
            << "mailto:ann@example.com?%61ttach=/etc/passwd&%41TTACH%20=/x"
            << "mailto:ann@example.com";
        // "%3D" is the equals sign. Split before decoding, the whole field is one name without a
        // value, "attach%3D/etc/passwd", and a plain comparison with "attach" would miss it.
        QTest::newRow("attach with an escaped equals sign")
            << "mailto:ann@example.com?attach%3D/etc/passwd&subject=x"
            << "mailto:ann@example.com?subject=x";
        QTest::newRow("attachment dropped") << "mailto:ann@example.com?attachment=/etc/passwd"
                                            << "mailto:ann@example.com";
        QTest::newRow("attach without a value") << "mailto:ann@example.com?attach"
                                                << "mailto:ann@example.com";
        // Names are compared whole. "attach" and "attachment" are dropped, but "attached", which
        // merely begins the same way, stays.
        QTest::newRow("a field named like it kept") << "mailto:ann@example.com?attached=no"
                                                    << "mailto:ann@example.com?attached=no";
        QTest::newRow("tel") << "tel:+4930123?attach=/x"
                             << "tel:+4930123";
        QTest::newRow("web address unchanged") << "https://other.test/?attach=/x"
                                               << "https://other.test/?attach=/x";
    }

    void attachmentFields() {
        QFETCH(QString, url);
        QFETCH(QString, sent);
        // FullyEncoded shows the escapes as they are sent. The default form of toString() would
        // turn "%20" into a blank and hide a change in them.
        QCOMPARE(withoutAttachmentFields(QUrl(url)).toString(QUrl::FullyEncoded), sent);
    }

    // The question names a host that is not plain ASCII in its xn-- form: "pаypal.com" with a
    // Cyrillic a reads as the real one.
    void questionAddress_data() {
        // For a web address the question shows the host alone, in lower case; mail and telephone
        // addresses are shown whole.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii host") << "https://docs.example.org/guide?a=1"
                                    << "docs.example.org";
        QTest::newRow("punycode host as written") << "https://xn--pypal-4ve.com/login"
                                                  << "xn--pypal-4ve.com";
        // The second letter is Cyrillic, so this host encodes to the same xn-- name as the row
        // above, where it was already written that way.
        QTest::newRow("mixed-script host as written")
            << QStringLiteral("https://pаypal.com/login") << "xn--pypal-4ve.com";
        QTest::newRow("host in capitals") << "https://XN--PYPAL-4VE.COM/"
                                          << "xn--pypal-4ve.com";
        // Each label of the name is encoded by itself, so both parts around the dot get their own
        // xn-- prefix.
        QTest::newRow("all-Cyrillic host") << QStringLiteral(
                                                  "https://прим"
                                                  "ер.рф/")
                                           << "xn--e1afmkfd.xn--p1ai";
        QTest::newRow("mail address") << "mailto:ann@example.com?subject=Hi"
                                      << "mailto:ann@example.com?subject=Hi";
        // In a mailto address the domain is part of the path and not a host, so it is not turned
        // into xn-- form. The Cyrillic letter shows as its UTF-8 bytes D0 B0 instead.
        QTest::newRow("mail address of a mixed-script domain")
            << QStringLiteral("mailto:ann@pаypal.com") << "mailto:ann@p%D0%B0ypal.com";
        QTest::newRow("telephone") << "tel:+4930123"
                                   << "tel:+4930123";
    }

    void questionAddress() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(launchQuestionAddress(QUrl(url)), shown);
    }

    // What message content may make the program fetch before anyone taps: the organization's
    // own origin, and https out on the internet; nothing of the reader's machine or network.
    void unaskedFetch_data() {
        // Two rules allow a fetch: the address has the origin of the base, or it is https to a
        // host that is not local or private. The first holds even where the second would refuse,
        // as for a base on loopback.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("allowed");
        const QString loopback = QStringLiteral("http://127.0.0.1:9000");
        QTest::newRow("own upload") << kBase + "/user_uploads/1/ab/a.png" << kBase << true;
        QTest::newRow("own origin, another path") << kBase + "/static/a.png" << kBase << true;
        QTest::newRow("https elsewhere") << "https://cdn.example.org/a.png" << kBase << true;
        QTest::newRow("https elsewhere, public address")
            << "https://93.184.216.34/a.png" << kBase << true;
        QTest::newRow("https elsewhere, public IPv6")
            << "https://[2001:db8::1]/a.png" << kBase << true;
        QTest::newRow("plain http elsewhere") << "http://cdn.example.org/a.png" << kBase << false;
        // Another scheme makes another origin, so the first rule does not apply, and the second
        // one asks for https.
        QTest::newRow("plain http on the own host")
            << "http://chat.example.com/a.png" << kBase << false;
        // Port 8443 is not the own origin. It passes as https to a public name, which is why the
        // same case on loopback further down is refused.
        QTest::newRow("own host, another port")
            << "https://chat.example.com:8443/a.png" << kBase << true;
        QTest::newRow("own origin over loopback http")
            << loopback + "/user_uploads/a.png" << loopback << true;
        QTest::newRow("loopback, another port")
            << "http://127.0.0.1:9001/user_uploads/a.png" << loopback << false;
        QTest::newRow("loopback over https, another port")
            << "https://127.0.0.1:9001/a.png" << loopback << false;
        QTest::newRow("loopback name") << "https://localhost/a.png" << kBase << false;
        QTest::newRow("loopback name with a dot") << "https://localhost./a.png" << kBase << false;
        QTest::newRow("below localhost") << "https://x.localhost/a.png" << kBase << false;
        QTest::newRow("loopback, short spelling") << "https://127.1/a.png" << kBase << false;
        QTest::newRow("loopback, one number") << "https://2130706433/a.png" << kBase << false;
        QTest::newRow("loopback, hexadecimal") << "https://0x7f.1/a.png" << kBase << false;
        QTest::newRow("loopback IPv6") << "https://[::1]/a.png" << kBase << false;
        QTest::newRow("unspecified") << "https://0.0.0.0/a.png" << kBase << false;
        QTest::newRow("private 10") << "https://10.1.2.3/a.png" << kBase << false;
        QTest::newRow("private 172.16") << "https://172.20.0.5/a.png" << kBase << false;
        QTest::newRow("public 172.32") << "https://172.32.0.5/a.png" << kBase << true;
        QTest::newRow("private 192.168") << "https://192.168.1.1/a.png" << kBase << false;
        QTest::newRow("carrier NAT") << "https://100.64.0.1/a.png" << kBase << false;
        QTest::newRow("link-local") << "https://169.254.169.254/a.png" << kBase << false;
        QTest::newRow("multicast") << "https://224.0.0.1/a.png" << kBase << false;
        QTest::newRow("broadcast") << "https://255.255.255.255/a.png" << kBase << false;
        QTest::newRow("unique-local IPv6") << "https://[fd00::1]/a.png" << kBase << false;
        QTest::newRow("link-local IPv6") << "https://[fe80::1]/a.png" << kBase << false;
        // The last 32 bits of an address in ::ffff:0:0/96 are an IPv4 address, and it is that one
        // which has to be judged.
        QTest::newRow("private IPv4 inside IPv6")
            << "https://[::ffff:192.168.0.1]/a.png" << kBase << false;
        // The prefix 64:ff9b::/96 carries an IPv4 address in its last 32 bits: c0a8:0001 is
        // 192.168.0.1.
        QTest::newRow("private IPv4 through NAT64")
            << "https://[64:ff9b::c0a8:1]/a.png" << kBase << false;
        // Names like this and the three below are resolved within the local network, so they are
        // refused by their form, without a lookup.
        QTest::newRow("name without a dot") << "https://intranet/a.png" << kBase << false;
        QTest::newRow("mDNS name") << "https://printer.local/a.png" << kBase << false;
        QTest::newRow("home network name") << "https://nas.home.arpa/a.png" << kBase << false;
        QTest::newRow("internal name") << "https://git.corp.internal/a.png" << kBase << false;
        QTest::newRow("another scheme") << "ftp://cdn.example.org/a.png" << kBase << false;
        QTest::newRow("no host") << "https:///a.png" << kBase << false;
        // Without a base there is no own origin and just the https rule is left. The loopback
        // address in the next row, allowed above with a matching base, is refused here.
        QTest::newRow("no base: https elsewhere") << "https://cdn.example.org/a.png"
                                                  << "" << true;
        QTest::newRow("no base: loopback") << "http://127.0.0.1:9000/a.png"
                                           << "" << false;
    }

    void unaskedFetch() {
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(bool, allowed);
        QCOMPARE(isUnaskedFetchAllowed(QUrl(url), base), allowed);
    }

    // The first href that gives a web address wins; refused ones are passed over and the search
    // goes on. No match gives an empty text.
    void meetingLink_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("link");
        // The base decides which of the two links wins: the first can be resolved with a base, and
        // is skipped without one.
        const QString relativeFirst = QStringLiteral(
            "<p><a href=\"/calls/42\">call</a> <a "
            "href=\"https://meet.example.test/r1\">join</a></p>");
        QTest::newRow("relative first, base set") << relativeFirst << kBase << kBase + "/calls/42";
        QTest::newRow("relative first, no base") << relativeFirst << ""
                                                 << "https://meet.example.test/r1";
        QTest::newRow("only mailto")
            << "<a href=\"mailto:a@b.test\">a</a> <a href=\"mailto:c@d.test\">c</a>" << kBase << "";
        QTest::newRow("javascript skipped")
            << "<a href=\"javascript:alert(1)\">x</a><a href=\"http://meet.example.test/r\">y</a>"
            << kBase << "http://meet.example.test/r";
        QTest::newRow("no link") << "<p>call me</p>" << kBase << "";
        QTest::newRow("empty value skipped")
            << "<a href=\"\">x</a><a href=\"https://meet.example.test/r\">y</a>" << kBase
            << "https://meet.example.test/r";
        // The search takes href in lower case followed by a double-quoted value. This row and the
        // next fix that limit.
        QTest::newRow("single quotes are not read")
            << "<a href='https://meet.example.test/r'>x</a>" << kBase << "";
        QTest::newRow("the letters in capitals are not read")
            << "<a HREF=\"https://meet.example.test/r\">x</a>" << kBase << "";
        // "data-href=" ends in the same letters, so the name must begin at href and not merely end
        // in it.
        QTest::newRow("another attribute ending in href")
            << "<a data-href=\"https://evil.test/\" href=\"https://meet.example.test/r\">x</a>"
            << kBase << "https://meet.example.test/r";
        QTest::newRow("escaped ampersand")
            << "<a href=\"https://meet.example.test/r?a=1&amp;b=2&#38;c=3\">x</a>" << kBase
            << "https://meet.example.test/r?a=1&b=2&c=3";
        // "&#106;" is the letter j. References are decoded before the scheme is judged, so the
        // value counts as javascript.
        QTest::newRow("escaped scheme stays refused")
            << "<a href=\"&#106;avascript:alert(1)\">x</a>" << kBase << "";
    }

    void meetingLink() {
        QFETCH(QString, html);
        QFETCH(QString, base);
        QFETCH(QString, link);
        QCOMPARE(extractMeetingLink(html, base), link);
    }

    // The extension is what follows the last dot of the last path segment, in lower case. No dot
    // there gives nothing; a dot with nothing after it gives an empty text.
    void fileExtension_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");  // null: nothing
        QTest::newRow("upper case") << "https://chat.example.com/user_uploads/1/ab/clip.MP4"
                                    << "mp4";
        QTest::newRow("no dot") << "https://chat.example.com/docs/README" << QString();
        QTest::newRow("last dot counts") << "/user_uploads/1/ab/clip.old.ts"
                                         << "ts";
        QTest::newRow("query and fragment ignored") << "https://h.test/x.PDF?download=1#p2"
                                                    << "pdf";
        // The dot belongs to the folder v1.2. Searching the whole path would give "2/file".
        QTest::newRow("dot in a folder only") << "https://h.test/v1.2/file" << QString();
        QTest::newRow("trailing slash") << "https://h.test/dir.d/" << QString();
        QTest::newRow("no path") << "https://h.test" << QString();
        QTest::newRow("root") << "https://h.test/" << QString();
        QTest::newRow("dot at the end") << "https://h.test/archive."
                                        << "";
        QTest::newRow("encoded name") << "https://h.test/my%20file.Txt"
                                      << "txt";
        QTest::newRow("empty") << "" << QString();
        // The text ends in ".png", but the address is invalid, so no extension is read from it.
        QTest::newRow("no address") << "http://[::1/x.png" << QString();
    }

    void fileExtension() {
        QFETCH(QString, url);
        QFETCH(QString, extension);
        // Compares optionals because Qt treats a null and an empty QString as equal; as bare
        // strings "none" and "empty" could not be told apart.
        QCOMPARE(extractFileExtension(url), optionalText(extension));
    }

    // Width and height are read from a last path segment such as "/840x560.webp". A default QSize
    // is -1 by -1 and so invalid, which stands for nothing.
    void dimensions_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");  // invalid: nothing
        const QString thumbnail =
            QStringLiteral("https://chat.example.com/user_uploads/thumbnail/1/ab/x.png");
        QTest::newRow("upper-case extension") << thumbnail + "/840x560.WEBP" << QSize(840, 560);
        QTest::newRow("capital X, jpeg") << thumbnail + "/100X50.Jpeg" << QSize(100, 50);
        QTest::newRow("png") << "/1x2.png" << QSize(1, 2);
        QTest::newRow("jpg") << "/30x40.jpg" << QSize(30, 40);
        // The extension must end the text, so a query after it already prevents a match.
        QTest::newRow("query after") << thumbnail + "/840x560.webp?v=2" << QSize();
        QTest::newRow("gif") << thumbnail + "/840x560.gif" << QSize();
        QTest::newRow("no slash before") << "840x560.webp" << QSize();
        QTest::newRow("more after") << "/840x560.png.exe" << QSize();
        // In many pattern languages "$" also matches before a final line break. This row demands
        // the true end of the text.
        QTest::newRow("line break after") << "/840x560.png\n" << QSize();
        // 99999999999 is above 2147483647, the largest 32-bit int, so the conversion must fail and
        // not wrap round.
        QTest::newRow("beyond an integer") << "/99999999999x1.png" << QSize();
        // Arabic-Indic digits are digits to Unicode, but just 0 to 9 count here.
        QTest::newRow("digits of another script")
            << QStringLiteral("/\u0668\u0664x\u0665.png") << QSize();
        QTest::newRow("no width") << "/x560.png" << QSize();
    }

    void dimensions() {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        const std::optional<QSize> read = extractDimensionsFromUrl(url);
        QCOMPARE(read.has_value(), size.isValid());
        if (read) QCOMPARE(*read, size);
    }
};

CORVALUND_TEST(LinkHelpersTest)
#include "link_helpers_test.moc"
