#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

// The share of an upload sent: none while the sent bytes or the total are unknown, or the total
// is not positive; otherwise sent / total clamped to 0..1 (none when that is not a number).
std::optional<double> uploadFraction(std::optional<qint64> sentBytes,
                                     std::optional<qint64> totalBytes);
// The fraction as a whole percentage, "25%", clamped to 0..100 and rounded half up.
QString uploadPercentText(double fraction);

// What the attachment tiles compute, for the views (the QML singleton AttachmentViewHelpers).
class AttachmentViewHelpers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // uploadFraction with a negative count for an unknown one; -1 for none.
    Q_INVOKABLE double progress(double sentBytes, double totalBytes) const;
    Q_INVOKABLE QString percentText(double fraction) const { return uploadPercentText(fraction); }
    // A local path as a file URL an Image loads (characters such as '#' kept in the name);
    // "" for no path.
    Q_INVOKABLE QString localFileUrl(const QString& path) const;
};
