#pragma once

#include <optional>

#include "data/velmora/dto/folder_dto.h"
#include "data/velmora/dto/folder_item_dto.h"
#include "domain/all_chats/entities/folder_entity.h"
#include "domain/all_chats/entities/folder_item_entity.h"
#include "domain/all_chats/entities/folder_request_entities.h"
#include "domain/all_chats/entities/pinned_chat_entity.h"

// Between the vendor API's records and the folder records of the domain.

// The colour keeps the low 32 bits of the value (0xAARRGGBB); `folderItems` starts empty.
FolderEntity toFolderEntity(const FolderDto& dto);
CreateFolderDto toCreateFolderDto(const CreateFolderEntity& entity);
UpdateFolderDto toUpdateFolderDto(const UpdateFolderEntity& entity);
// The creation time is dropped.
FolderItemEntity toFolderItemEntity(const FolderItemDto& dto);
// None for an item without a pinning time: it is not a pin.
std::optional<PinnedChatEntity> toPinnedChatEntity(const FolderItemEntity& item);
