pragma Singleton
import QtQuick
import Corvalund

// Byte counts in the units of the user's language: 999 B, 1.5 KB, 12 MB (Russian: 1,5 КБ).
QtObject {
    function text(bytes: real): string {
        const units = [Texts.updatePage.bytes, Texts.updatePage.kilobytes, Texts.updatePage.megabytes, Texts.updatePage.gigabytes, Texts.updatePage.terabytes];
        let value = Math.max(0, bytes);
        let unit = 0;
        while (value >= 1000 && unit < units.length - 1) {
            value /= 1000;
            ++unit;
        }
        let number = unit === 0 ? String(Math.round(value)) : value.toFixed(1).replace(/\.0$/, "");
        if (Texts.languageCode === "ru")
            number = number.replace(".", ",");
        return number + "\u202f" + units[unit];
    }
}
