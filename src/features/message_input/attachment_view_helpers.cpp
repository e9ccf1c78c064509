/*
 * Turns an attachment's byte counts, upload share and path into values a view can show. progress()
 * maps its plain doubles to optionals, lets uploadFraction() decide, and folds "none" back into
 * -1.
 */
#include "features/message_input/attachment_view_helpers.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/utils/text_helpers.h"

std::optional<double> uploadFraction(std::optional<qint64> sentBytes,
                                     std::optional<qint64> totalBytes) {
    if (!sentBytes || !totalBytes || *totalBytes <= 0) return std::nullopt;
    const double fraction = double(*sentBytes) / double(*totalBytes);
    if (!std::isfinite(fraction)) return std::nullopt;
    return std::clamp(fraction, 0.0, 1.0);
}

QString uploadPercentText(double fraction) {
    const double percent = std::isfinite(fraction) ? std::clamp(fraction * 100, 0.0, 100.0) : 0;
    // Adding 0.5 before floor rounds half up: 0.125 gives 12.5, then 13, so "13%".
    return QString::number(qint64(std::floor(percent + 0.5))) + QLatin1Char('%');
}

double AttachmentViewHelpers::progress(double sentBytes, double totalBytes) const {
    const auto known = [](double bytes) -> std::optional<qint64> {
        // Negative, infinite and NaN counts become "unknown" here, before the cast to qint64,
        // which is undefined for values out of its range.
        if (!std::isfinite(bytes) || bytes < 0) return std::nullopt;
        return qint64(bytes);
    };
    return uploadFraction(known(sentBytes), known(totalBytes)).value_or(-1);
}

QString AttachmentViewHelpers::localFileUrl(const QString& path) const {
    if (path.isEmpty()) return QString();
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}
