#pragma once
// The GL ES 2 headers, in one place for the renderer's sources (not a public header).

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
