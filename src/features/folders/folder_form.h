#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "domain/all_chats/entities/folder_entity.h"
#include "domain/all_chats/entities/folder_request_entities.h"

// What the folder create and edit dialogs collect: the name and the colour, with the saving
// flag of the folder operations.
class FolderForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(quint32 chosenColor MEMBER m_chosenColor NOTIFY changed)
    Q_PROPERTY(bool saving MEMBER m_saving NOTIFY changed)
    Q_PROPERTY(QString trimmedName READ trimmedName NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QVariantList colors READ colors CONSTANT)
    Q_PROPERTY(QColor color READ color NOTIFY changed)

public:
    // The eight colours offered, ARGB; the first is a new folder's.
    static const QList<quint32>& folderColors();

    explicit FolderForm(QObject* parent = nullptr);

    // The edit dialog starts from the folder, whose colour need not be one of the eight.
    Q_INVOKABLE void startFrom(const QString& title, quint32 backgroundColor);
    Q_INVOKABLE void startFromColor(const QString& title, const QColor& backgroundColor) {
        startFrom(title, backgroundColor.rgba());
    }

    QString trimmedName() const { return m_name.trimmed(); }
    // A name that is not blank, while no save runs.
    bool canSubmit() const { return !trimmedName().isEmpty() && !m_saving; }
    QVariantList colors() const;
    Q_INVOKABLE bool isChosen(quint32 color) const { return color == m_chosenColor; }
    QColor color() const { return toColor(m_chosenColor); }
    Q_INVOKABLE static QColor toColor(quint32 argb) { return QColor::fromRgba(argb); }

    CreateFolderEntity createEntity() const;
    UpdateFolderEntity updateEntity(const QString& uuid) const;

Q_SIGNALS:
    void changed();

private:
    QString m_name;
    quint32 m_chosenColor;
    bool m_saving = false;
};

// Which entries of a folder's menu can be used: the system folder is neither edited nor
// deleted.
struct FolderMenuEntries {
    bool edit = false;
    bool orderPinning = true;
    bool remove = false;

    static FolderMenuEntries of(const FolderEntity& folder);
};
