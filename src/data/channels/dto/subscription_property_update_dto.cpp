/*
 * Builds the form text that changes subscription properties. A domain request is flattened by
 * toDto into one list of single property changes, and toForm then writes that list as a JSON
 * array. toJson gives one change as an object and is not the path toForm takes.
 */
#include "data/channels/dto/subscription_property_update_dto.h"

#include "core/utils/json_reader.h"
#include "data/common/api_call.h"

QJsonObject SubscriptionPropertyUpdateDto::toJson() const {
    return {{QStringLiteral("stream_id"), streamId},
            {QStringLiteral("property"), toWireJson(property)},
            {QStringLiteral("value"), value.toJson()}};
}

QString UpdateSubscriptionSettingsRequestDto::toForm() const {
    // Written by hand: QJsonObject sorts its keys, and the order is part of the form.
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < subscriptionData.size(); ++i) {
        const auto& change = subscriptionData[i];
        // Commas go between elements only, so an empty list gives [].
        if (i > 0) text += QLatin1Char(',');
        text += QStringLiteral("{\"stream_id\":") + QString::number(change.streamId) +
                QStringLiteral(",\"property\":") + compactJson(toWireJson(change.property)) +
                QStringLiteral(",\"value\":") + compactJson(change.value.toJson()) +
                QLatin1Char('}');
    }
    return text + QLatin1Char(']');
}

// One update yields a single isMuted change; toDto appends whole lists, so more elements here need
// no change there.
QList<SubscriptionPropertyUpdateDto> toDtoList(const SubscriptionUpdateEntity& update) {
    return {
        {update.streamId, SubscriptionProperty::isMuted, {BoolSubscriptionValue{update.isMuted}}}};
}

UpdateSubscriptionSettingsRequestDto toDto(const UpdateSubscriptionRequestEntity& request) {
    UpdateSubscriptionSettingsRequestDto dto;
    for (const auto& update : request.updates) dto.subscriptionData.append(toDtoList(update));
    return dto;
}
