// tinyobjloader and tinygltf compiled into the instrumented library of the
// fuzz build: Debian ships each as a header that holds the whole
// implementation, which is what its shared library is compiled from, so the
// harnesses run the same code with coverage and sanitizers inside it.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

// tinygltf's loader object refers to its image codecs, so stb comes in as
// Debian's tinygltf uses it; static, so that no other user of stb in the
// program meets its symbols twice.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
