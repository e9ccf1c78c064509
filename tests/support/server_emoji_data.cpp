/*
 * Builds the emoji file a fake chat server hands out and puts it on a route. A fixed table pairs
 * codes with name lists; document() turns it into a JSON object, and serve() wraps that object in
 * a response and registers it for GET requests.
 */
#include "server_emoji_data.h"

#include <QJsonArray>

#include "fake_chat_server.h"

namespace server_emoji_data {
QJsonObject document() {
    // Built on the first call and kept; the JSON below is made anew per call. Codes are lower-case
    // hex code points, joined by hyphens for sequences: 0031-20e3 is the digit 1 followed by the
    // enclosing keycap.
    static const QList<QPair<const char*, QStringList>> entries = {
        // The quick reactions.
        {"1f44d", {"+1", "thumbs_up", "like"}},
        {"2764", {"heart", "love", "love_you"}},
        {"1f602", {"joy", "tears", "laughter_tears"}},
        {"1f62e", {"open_mouth", "surprise"}},
        {"1f622", {"cry"}},
        {"1f44f", {"clap", "applause"}},
        // Faces and hands.
        {"1f44e", {"-1", "thumbs_down"}},
        {"1f600", {"grinning", "happy"}},
        {"1f603", {"smiley"}},
        {"1f604", {"big_smile"}},
        {"1f606", {"laughing", "lol"}},
        {"1f609", {"wink"}},
        {"1f60a", {"smile"}},
        {"1f60d", {"heart_eyes", "in_love"}},
        {"1f914", {"thinking"}},
        {"1f644", {"roll_eyes"}},
        {"1f62d", {"sob"}},
        {"263a", {"smiling_face", "relaxed"}},
        {"1f44b", {"wave", "hello", "hi"}},
        {"1f64f", {"pray", "welcome", "thank_you", "namaste"}},
        {"1f440", {"eyes", "looking"}},
        // Things and symbols.
        {"1f389", {"tada", "celebration"}},
        {"1f525", {"fire", "lit", "hot", "flame"}},
        {"1f680", {"rocket"}},
        {"1f4af", {"100", "hundred"}},
        {"2705", {"check"}},
        {"274c", {"cross_mark"}},
        {"2b50", {"star"}},
        {"2600", {"sunny"}},
        {"2615", {"coffee"}},
        {"1f355", {"pizza"}},
        {"1f419", {"octopus"}},
        {"1f436", {"dog", "puppy"}},
        {"1f431", {"cat", "meow"}},
        {"00a9", {"copyright", "c"}},
        // Keycaps.
        {"0031-20e3", {"one"}},
        {"0023-20e3", {"hash"}},
        // Flags.
        {"1f1fa-1f1f8", {"us", "usa", "united_states"}},
        {"1f1e9-1f1ea", {"de", "germany", "deutschland"}},
        {"1f1ef-1f1f5", {"jp", "japan"}},
        {"1f3f4-e0067-e0062-e0065-e006e-e0067-e007f", {"england"}},
        // Joined sequences.
        {"1f9d1-200d-1f4bb", {"technologist"}},
        {"2764-fe0f-200d-1f525", {"heart_on_fire"}},
        {"1f3f3-fe0f-200d-1f308", {"rainbow_flag", "pride"}},
        // A skin-tone variant.
        {"1f44b-1f3fd", {"wave_medium_skin_tone"}},
    };
    QJsonObject codes;
    // Names keep their order, which matters because the first is the canonical one. A code entered
    // twice would keep just its later names, since insert() replaces the value of an existing key.
    for (const auto& [code, names] : entries)
        codes.insert(QLatin1String(code), QJsonArray::fromStringList(names));
    return {{"code_to_names", codes}};
}

void serve(FakeChatServer& server, const QString& path) {
    FakeResponse answer = FakeResponse::json(document());
    // 86400 seconds lets a client reuse the file for a day.
    answer.headers.append({QByteArray("Cache-Control"), QByteArray("public, max-age=86400")});
    server.on("GET", path, answer);
}
}  // namespace server_emoji_data
