// The image files a model names, found as the model's author saw them: on
// Windows or DOS, where "\" separates folders and letter case does not count.
#pragma once

#include <string>

namespace zorvex {

// The path of the image `named` (as the model wrote it) on disk, or "" when
// there is none, never outside modelFolder ("" = the current folder): "\"
// is read as "/", a drive letter, a leading "/" and ".." are dropped, and a folder or
// file whose exact name is not there matches one that differs only in ASCII
// letter case. When the name's folders lead nowhere, ever shorter tails of
// it are tried in modelFolder, down to the file name alone: shipped models
// keep their images beside them, not where the author's machine had them.
std::string FindTextureFile(const std::string& modelFolder, const std::string& named);

// The image a model names as a file written into outputFolder ("" = the
// current folder) refers to it: the path of the file found, relative to
// outputFolder, or the name as the model gave it when no file is found.
std::string TextureNameFrom(const std::string& outputFolder, const std::string& modelFolder, const std::string& named);

// The folder of the model file at inputPath, as FindTextureFile takes it.
std::string ModelFolderOf(const std::string& inputPath);

}  // namespace zorvex
