#pragma once

namespace lmMsgErr {
class ErrorReporter;
class MessageBoxObject;
} // namespace lmMsgErr

// The two objects of the message library, alive from Main to FinishUp.
inline lmMsgErr::ErrorReporter* ErrorReporter = nullptr;
inline lmMsgErr::MessageBoxObject* MessageBoxObject = nullptr;
