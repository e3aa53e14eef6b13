#pragma once

// Who writes the composer's text: the user alone, the user with the
// assistant's refinement, or the assistant regenerating it.
enum class ComposerMode { You, YouPlusAiRefine, AiRegen };
