#pragma once

// Registration of this device's push token with the server, one per token kind. Builds without
// a push service have nothing to register: the use cases exist for the registry and do nothing.
class RegisterFcmTokenUseCase {};
class RegisterApnsTokenUseCase {};
