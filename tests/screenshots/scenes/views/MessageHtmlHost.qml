import QtQuick
import Corvalund
import Corvalund.Theme

// A message body on the page, for the scenes of message bodies: `blocks` as the renderer makes
// them, where "{name}" in a text stands for a colour of the renderer's palette in the current
// theme ({link}, {mention}, {mentionBg}, {codeBg}, {keyword}, {string}, {comment}, {divider}).
// `start()` asks the app-wide downloads for each link of `hrefs`; `select()` selects as a drag
// down the body would, from `selection.from` to `selection.to`, each [text block in reading
// order, position] (a position of -1 is the block's end).
Rectangle {
    id: host

    property var blocks: []
    property var hrefs: []
    property var selection: ({
            "from": [0, 0],
            "to": [0, -1]
        })
    // The colours of the theme a change ends at, as the renderer's palette takes them: the
    // blocks are made once per theme, not once per frame of the change.
    readonly property bool dark: App.themeCubit.state.themeMode === ThemeModes.ThemeMode.dark
    readonly property var scheme: Theme.schemeOf(App.themeCubit.state.selectedPaletteId, host.dark)
    readonly property var palette: ({
            "link": Theme.readableOn(host.scheme.primary, host.scheme.background),
            "mention": Theme.readableOn(host.scheme.primary, host.scheme.background),
            "mentionBg": Qt.tint(host.scheme.background, host.faded(host.scheme.primary, 0.12)),
            "codeBg": host.scheme.surfaceContainerHighest,
            "keyword": Theme.readableOn(host.scheme.primary, host.scheme.surfaceContainerHighest),
            "string": Theme.readableOn(Theme.callGreen, host.scheme.surfaceContainerHighest),
            "comment": Theme.readableOn(Qt.tint(host.scheme.surfaceContainerHighest, host.faded(host.scheme.onSurface, 0.6)), host.scheme.surfaceContainerHighest),
            "divider": Qt.tint(host.scheme.background, host.faded(host.scheme.onSurface, 0.2))
        })

    function faded(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha);
    }

    function start() {
        for (const href of host.hrefs)
            App.downloadFilesCubit.startDownload(href);
    }

    function select() {
        const blocks = body.shownTextBlocks();
        const from = blocks[host.selection.from[0]];
        const to = blocks[host.selection.to[0]];
        const end = to.positionToRectangle(host.selection.to[1] < 0 ? to.length : host.selection.to[1]);
        body.startSelection(from);
        from.select(host.selection.from[1] < 0 ? from.length : host.selection.from[1], from.length);
        body.extendSelection(from, to.mapToItem(null, end.x + 0.5, end.y + end.height / 2));
    }

    // The value with the palette's colours in its texts, at any depth.
    function themed(value) {
        if (typeof value === "string")
            return value.replace(/\{([A-Za-z]+)\}/g, (whole, name) => host.palette[name] !== undefined ? String(host.palette[name]) : whole);
        if (Array.isArray(value))
            return value.map(item => host.themed(item));
        if (value !== null && typeof value === "object") {
            const copy = {};
            for (const key in value)
                copy[key] = host.themed(value[key]);
            return copy;
        }
        return value;
    }

    objectName: "messageHtmlHost"
    color: Theme.pageBackground

    MessageHtml {
        id: body

        x: 16
        y: 16
        width: host.width - 32
        blocks: host.themed(host.blocks)
    }
}
