/*
 * Copies folder records field by field between the API's shape and the domain's, without touching
 * the network or the database.
 */
#include "data/all_chats/folder_conversions.h"

FolderEntity toFolderEntity(const FolderDto& dto) {
    FolderEntity entity;
    entity.uuid = dto.uuid;
    entity.createdAt = dto.createdAt;
    entity.updatedAt = dto.updatedAt;
    entity.title = dto.title;
    // 0x1FF336699 becomes 0xFF336699, and a negative value such as -1 becomes 0xFFFFFFFF.
    entity.backgroundColor = static_cast<quint32>(dto.backgroundColorValue & 0xFFFFFFFF);
    entity.unreadMessages = dto.unreadMessages;
    entity.systemType = dto.systemType;
    return entity;
}

CreateFolderDto toCreateFolderDto(const CreateFolderEntity& entity) {
    return {entity.title, entity.backgroundColor, entity.systemType};
}

UpdateFolderDto toUpdateFolderDto(const UpdateFolderEntity& entity) {
    // The uuid is not part of the body; the repository passes it to the update request separately.
    return {entity.title, entity.backgroundColor};
}

FolderItemEntity toFolderItemEntity(const FolderItemDto& dto) {
    return {dto.uuid, dto.folderUuid, dto.chatId, dto.orderIndex, dto.pinnedAt, dto.updatedAt};
}

std::optional<PinnedChatEntity> toPinnedChatEntity(const FolderItemEntity& item) {
    // This check also makes the dereference of pinnedAt below valid.
    if (!item.pinnedAt) return std::nullopt;
    return PinnedChatEntity{item.uuid, item.chatId, item.orderIndex, *item.pinnedAt,
                            item.updatedAt};
}
