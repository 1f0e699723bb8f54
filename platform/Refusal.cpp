/*
 * Builds a refusal whose what() carries the message as UTF-8.
 */
#include "platform/Refusal.h"

namespace erp {

Refusal::Refusal(const QString& message, const QString& field)
    : std::runtime_error(message.toStdString()), message_(message), field_(field) {}

}  // namespace erp
