/*
 * Default hooks that do nothing, so an interceptor overrides only what it needs.
 */
#include "core/http/interceptor.h"

QCoro::Task<> Interceptor::onRequest(HttpRequest&) {
    co_return;
}
QCoro::Task<> Interceptor::onResponse(HttpResponse&) {
    co_return;
}
QCoro::Task<> Interceptor::onError(HttpError&) {
    co_return;
}
