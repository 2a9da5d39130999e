#pragma once

namespace fuzzing {

/// Makes one headless GL ES 1 context current for the whole run (made on the first call), so
/// readers that upload textures work.
void makeGLContextCurrent();

}  // namespace fuzzing
