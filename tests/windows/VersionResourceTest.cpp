// Reads the built module's version record back through the system's own version API, as
// Explorer and hosts do.
#include "ModuleUnderTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{

// GoogleTest builds a new fixture for each test, so SetUp reads the record afresh every time. The
// tests go through query and text, which look things up in that one buffer.
class VersionResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module path as Windows takes it; the suites name files in ASCII.
        const auto narrow = moduleUnderTest();
        const std::wstring module (narrow.begin(), narrow.end());
        DWORD ignored = 0;
        // A size of zero is how the call reports failure. The fatal assertion then leaves SetUp,
        // and GoogleTest skips the test body, so no query runs on an empty buffer.
        const DWORD size = GetFileVersionInfoSizeW (module.c_str(), &ignored);
        ASSERT_GT (size, 0u) << "no version record in the module, error " << GetLastError();
        record.resize (size);
        ASSERT_TRUE (GetFileVersionInfoW (module.c_str(), 0, size, record.data()));
    }

    // Returns a pointer into record, not a copy, so it holds only while record is neither resized
    // nor destroyed. Null means the path was not found.
    void* query (const std::wstring& path, UINT& length)
    {
        void* value = nullptr;
        length = 0;
        return VerQueryValueW (record.data(), path.c_str(), &value, &length) ? value : nullptr;
    }

    // A string of the first language block the record lists, as Explorer shows it.
    std::wstring text (const wchar_t* name)
    {
        UINT length = 0;
        const auto* translation = static_cast<const WORD*> (query (L"\\VarFileInfo\\Translation", length));
        // An entry is two WORDs, language then code page, four bytes in all. With 0x0409 and
        // 0x04b0 the block path becomes \StringFileInfo\040904b0\, 25 characters plus the
        // terminator, which fits in 32.
        if (translation == nullptr || length < 2 * sizeof (WORD))
            return L"(no translation table)";
        wchar_t block[32];
        swprintf (block, 32, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
        const auto* value = static_cast<const wchar_t*> (query (std::wstring (block) + name, length));
        return value != nullptr ? std::wstring (value) : L"(missing)";
    }

    std::vector<unsigned char> record;
};

TEST_F (VersionResource, FixedPartGivesVersionOnePointOne)
{
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*> (query (L"\\", length));
    ASSERT_NE (fixed, nullptr);
    ASSERT_GE (length, sizeof (VS_FIXEDFILEINFO));
    EXPECT_EQ (fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the minor number precedes the major: 1.2 would be
    // MAKELONG (2, 1).
    EXPECT_EQ (fixed->dwFileVersionMS, MAKELONG (1, 1));  // 1.1
    EXPECT_EQ (fixed->dwFileVersionLS, MAKELONG (0, 0));  // .0.0
    EXPECT_EQ (fixed->dwProductVersionMS, MAKELONG (1, 1));
    EXPECT_EQ (fixed->dwProductVersionLS, MAKELONG (0, 0));
    EXPECT_EQ (fixed->dwFileType, static_cast<DWORD> (VFT_DLL));
}

TEST_F (VersionResource, StringsNameTheMakerAndTheProduct)
{
    const struct { const wchar_t* name; const wchar_t* expected; } fields[] = {
        { L"CompanyName", L"Oskaro" },
        { L"FileDescription", L"TORVELL" },
        { L"ProductName", L"TORVELL" },
        { L"FileVersion", L"1.1.0" },
        { L"ProductVersion", L"1.1.0" },
    };
    // A missing string comes back as placeholder text, so it shows as a mismatch and the remaining
    // fields are still checked.
    for (const auto& field : fields)
        EXPECT_EQ (text (field.name), std::wstring (field.expected)) << field.name;
}

} // namespace
