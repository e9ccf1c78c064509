#pragma once

#include "core/http/http_error.h"

// Throws the ServerExceptionDto read from the error's JSON object body; returns when the body
// is absent or is not a server error body, so the caller rethrows the HttpError unchanged.
void throwServerExceptionFromBody(const HttpError& error);
