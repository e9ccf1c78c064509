#include "core/http_interceptors/enum_interceptor.h"

QCoro::Task<> EnumInterceptor::onRequest(HttpRequest& request) {
    for (auto& [key, value] : request.query) {
        if (const auto* member = std::get_if<EnumQueryValue>(&value)) value = member->member;
    }
    co_return;
}
