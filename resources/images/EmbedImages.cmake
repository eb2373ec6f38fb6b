# Writes BinaryData.h and BinaryData.cpp for the interface images, with the framework's binary-data
# interface: BinaryData::<symbol> and <symbol>Size per file, the parallel lists of symbols and file
# names, and the lookups by symbol. Files with the same bytes (the nine knob strips) are compiled in
# once, and their symbols all point at that one copy.
# Run with -P; needs IMAGES (the files, in alphabetical order) and OUTPUT_DIR.

set(header "#pragma once\n\n// Written by resources/images/EmbedImages.cmake.\nnamespace BinaryData\n{\n")
set(source "// Written by resources/images/EmbedImages.cmake.\n#include \"BinaryData.h\"\n\n#include <cstring>\n\nnamespace BinaryData\n{\nnamespace\n{\n")
set(aliases "")
set(symbols "")
set(names "")
set(count 0)
foreach(image IN LISTS IMAGES)
    get_filename_component(name "${image}" NAME)
    string(REPLACE "." "_" symbol "${name}")
    file(SIZE "${image}" size)
    file(SHA256 "${image}" digest)
    if(NOT DEFINED "bytes_${digest}")
        set("bytes_${digest}" "${symbol}_bytes")
        file(READ "${image}" hex HEX)
        string(REGEX REPLACE "(..)" "0x\\1," hex "${hex}")
        string(APPEND source "const unsigned char ${symbol}_bytes[] = { ${hex} };\n")
    endif()
    string(APPEND header "extern const char* ${symbol};\nconst int ${symbol}Size = ${size};\n")
    string(APPEND aliases "const char* ${symbol} = reinterpret_cast<const char*> (${bytes_${digest}});\n")
    string(APPEND symbols "    \"${symbol}\",\n")
    string(APPEND names "    \"${name}\",\n")
    math(EXPR count "${count} + 1")
endforeach()

string(APPEND header "\nconst int namedResourceListSize = ${count};\nextern const char* namedResourceList[];\nextern const char* originalFilenames[];\n"
    "// The data of the resource with this symbol and its size, or null (and size 0).\n"
    "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);\n"
    "// The file name of the resource with this symbol, or null.\n"
    "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);\n} // namespace BinaryData\n")
string(APPEND source "} // namespace\n\n${aliases}\nconst char* namedResourceList[] = {\n${symbols}};\n\nconst char* originalFilenames[] = {\n${names}};\n\n"
    "namespace\n{\nint indexOf (const char* symbol)\n{\n"
    "    for (int i = 0; i < namedResourceListSize; ++i)\n"
    "        if (symbol != nullptr && std::strcmp (symbol, namedResourceList[i]) == 0)\n            return i;\n    return -1;\n}\n} // namespace\n\n"
    "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)\n{\n"
    "    const char* const data[] = {\n")
foreach(image IN LISTS IMAGES)
    get_filename_component(name "${image}" NAME)
    string(REPLACE "." "_" symbol "${name}")
    string(APPEND source "        ${symbol},\n")
endforeach()
string(APPEND source "    };\n    const int sizes[] = {\n")
foreach(image IN LISTS IMAGES)
    get_filename_component(name "${image}" NAME)
    string(REPLACE "." "_" symbol "${name}")
    string(APPEND source "        ${symbol}Size,\n")
endforeach()
string(APPEND source "    };\n    const int i = indexOf (resourceNameUTF8);\n    dataSizeInBytes = i < 0 ? 0 : sizes[i];\n    return i < 0 ? nullptr : data[i];\n}\n\n"
    "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)\n{\n"
    "    const int i = indexOf (resourceNameUTF8);\n    return i < 0 ? nullptr : originalFilenames[i];\n}\n} // namespace BinaryData\n")

file(WRITE "${OUTPUT_DIR}/BinaryData.h" "${header}")
file(WRITE "${OUTPUT_DIR}/BinaryData.cpp" "${source}")
