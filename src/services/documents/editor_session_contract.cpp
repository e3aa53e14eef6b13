/*
 * Stores the message also as UTF-8 bytes, which what() points into.
 */
#include "services/documents/editor_session_contract.h"

StaleDocumentException::StaleDocumentException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{ }
