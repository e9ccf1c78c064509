#include "core/http_interceptors/enum_interceptor.h"

QCoro::Task<> EnumInterceptor::onRequest(HttpRequest& request) {
    for (auto& [key, value] : request.query) {
        // Copied out first: assigning replaces the alternative the name lives in.
        if (const auto* member = std::get_if<EnumQueryValue>(&value)) {
            QString name = member->member;
            value = std::move(name);
        }
    }
    co_return;
}
