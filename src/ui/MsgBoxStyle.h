#pragma once

// The system's numbers for what MsgBox shows, added together: the buttons, the icon and the
// button Enter presses. Its answers are lmMsgErr's (AnswerOK ... AnswerNo).
inline constexpr long vbOKOnly = 0;
inline constexpr long vbOKCancel = 1;
inline constexpr long vbYesNoCancel = 3;
inline constexpr long vbYesNo = 4;
inline constexpr long vbCritical = 16;
inline constexpr long vbQuestion = 32;
inline constexpr long vbExclamation = 48;
inline constexpr long vbDefaultButton2 = 256;
inline constexpr long vbSystemModal = 4096;
