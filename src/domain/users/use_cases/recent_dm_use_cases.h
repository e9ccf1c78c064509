#pragma once

// Registered for the direct-message views; no operation of theirs is called in this version:
// the typing state of the user is never sent and recent conversations are never kept.

class SetTypingUseCase {};
class AddRecentDmUseCase {};
class GetRecentDmsUseCase {};
