/*
 * Builds EReadError: its message is always the fixed read-error text, and the caller's detail is
 * kept apart from it.
 */
#include "platform/Exception.h"

#include "platform/Messages.h"

namespace vandrel {

EReadError::EReadError(std::string detail) : Exception(Messages::StreamReadError), detail_(std::move(detail)) {}

}  // namespace vandrel
