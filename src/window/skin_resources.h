#pragma once

namespace mv {

// Registers the compiled-in pictures and style sheet. The window library is static, so nothing
// would otherwise pull its resources into the program.
void InitSkinResources();

}  // namespace mv
