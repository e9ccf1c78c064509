#pragma once

class ServiceLocator;

// Registers the background handler of push messages with the platform's push service. The
// handler fills `locator` itself when it runs before start-up did, so it is registered first.
void registerPushHandlers(ServiceLocator& locator);
