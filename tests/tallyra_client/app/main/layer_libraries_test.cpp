#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>
#include <elf.h>
#include <link.h>

#include <map>
#include <string>

#include "support/own_process.h"
#include "support/test_paths.h"
#include "widgets/pdf/pdf_printer.h"

namespace {

#ifndef DT_RELR
#define DT_RELR 36
#define DT_RELRSZ 35
#endif

// What the loader was given to relocate one of the client's libraries: the bytes of its packed relative
// relocations and the count of those it holds one entry of 24 bytes each.
struct LayerRelocations {
    long packedBytes = 0;
    long unpackedRelative = 0;
};

int collectLayer(dl_phdr_info* info, size_t, void* data)
{
    const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.rfind("libtallyra_", 0) != 0 && name != "libapp.so")
        return 0;
    // The modules loaded on first use (a PDF, a phone number) are libraries of their own.
    if (name == "libtallyra_pdf.so" || name == "libtallyra_phone_numbers.so")
        return 0;
    LayerRelocations found;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        for (; dyn->d_tag != DT_NULL; ++dyn) {
            if (dyn->d_tag == DT_RELRSZ)
                found.packedBytes = long(dyn->d_un.d_val);
            if (dyn->d_tag == DT_RELACOUNT)
                found.unpackedRelative = long(dyn->d_un.d_val);
        }
    }
    (*static_cast<std::map<std::string, LayerRelocations>*>(data))[name] = found;
    return 0;
}

} // namespace

// The layers are one library: the loader maps, relocates and looks up one. Its pointers into itself
// (vtables, tables of texts) are tens of thousands: 24 bytes each in an unpacked table were over a
// megabyte read at every start.
TEST(LayerLibraries, TheLayersAreOneLibraryWithItsRelativeRelocationsPacked)
{
    std::map<std::string, LayerRelocations> layers;
    dl_iterate_phdr(collectLayer, &layers);
    std::string loaded;
    for (const auto& [name, relocations] : layers)
        loaded += name + " ";
    EXPECT_EQ(loaded, "libapp.so libtallyra_api.so ") << "the client's libraries loaded";
    for (const char* name : {"libapp.so", "libtallyra_api.so"}) {
        ASSERT_TRUE(layers.count(name)) << name << " not loaded";
        EXPECT_GT(layers[name].packedBytes, 0) << name;
        EXPECT_LE(layers[name].unpackedRelative, 16) << name;
    }
}

namespace {

// Whether the process has Qt's PDF or printing libraries mapped.
bool pdfLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("libQt6Pdf") || mapped.contains("libQt6PrintSupport");
}

} // namespace

// Qt Pdf alone is a megabyte resident and thousands of relocations at every start, for a dialog
// most sessions never open.
TEST(LayerLibraries, QtPdfAndPrintingAreLoadedOnlyByTheFirstPdfRead)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer runtime's link turns --as-needed off, so there every library the layers name is loaded.
    GTEST_SKIP() << "the sanitizer build loads every library its layers name";
#endif
    if (!tallyra::test::inOwnProcess())
        return;
    EXPECT_FALSE(pdfLibrariesMapped()) << "a program that reads no PDF loads neither Qt Pdf nor Qt Print Support";
    EXPECT_EQ(tallyra::loadPdfDocument(QByteArray()), nullptr);
    EXPECT_FALSE(pdfLibrariesMapped()) << "no bytes need no reader";
    QFile file(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/pdf/receipt_two_pages.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(tallyra::loadPdfDocument(file.readAll()), nullptr);
    EXPECT_TRUE(pdfLibrariesMapped());
    EXPECT_EQ(tallyra::loadPdfDocument(QByteArray("%PDF- broken")), nullptr);
}
