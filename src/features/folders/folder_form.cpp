/*
 * Backs the folder dialogs: one name and one colour, set by startFrom or through the bound
 * properties, become a create or update request, with the name trimmed as the request is built.
 */
#include "features/folders/folder_form.h"

const QList<quint32>& FolderForm::folderColors() {
    static const QList<quint32> colors = {0xFF2563EB, 0xFF4F46E5, 0xFF0D9488, 0xFF059669,
                                          0xFFF59E0B, 0xFFDC2626, 0xFF6B7280, 0xFF334155};
    return colors;
}

FolderForm::FolderForm(QObject* parent) : QObject(parent), m_chosenColor(folderColors().first()) {}

QVariantList FolderForm::colors() const {
    QVariantList colors;
    for (quint32 color : folderColors()) colors.append(color);
    return colors;
}

// The title is stored untrimmed, and the saving flag keeps its value.
void FolderForm::startFrom(const QString& title, quint32 backgroundColor) {
    m_name = title;
    m_chosenColor = backgroundColor;
    Q_EMIT changed();
}

CreateFolderEntity FolderForm::createEntity() const {
    return CreateFolderEntity{trimmedName(), m_chosenColor, FolderSystemType::created};
}

UpdateFolderEntity FolderForm::updateEntity(const QString& uuid) const {
    return UpdateFolderEntity{uuid, trimmedName(), m_chosenColor};
}

FolderMenuEntries FolderMenuEntries::of(const FolderEntity& folder) {
    // A folder of type all gives {false, true, false}; a folder of another type gives true three
    // times.
    const bool created = folder.systemType != FolderSystemType::all;
    return FolderMenuEntries{created, true, created};
}
