// tinyobjloader and tinygltf compiled into the instrumented library of the
// fuzz build: Debian ships each as a header that holds the whole
// implementation, which is what its shared library is compiled from, so the
// harnesses run the same code with coverage and sanitizers inside it.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

// zorvex writes glTF without images; the image codecs stay out as in the
// writer's use, so no image code is fuzzed that no run can reach.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
