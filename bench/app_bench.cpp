// Times the two waits a user feels, through the real main frame and workspace view built
// in process: each method's Resize, from the button press to the repainted result, with
// "Automatic Preview Display" off and on, beside the imaging library's own bicubic resize
// of the same source to the same size into a new target (as the program allocates each
// result anew); and selecting a 24-megapixel JPEG to the painted preview, and opening
// it, beside the library's own load of that file. Also the memory a house method adds at its peak.
// Then Save over a 6000 x 4000 JPEG on disk enlarged ("Bicubic") 200 and 400 %, from the
// call to the painted window, with the backup copy off and on, beside the library's own
// save of the same enlargement to the same file and a copy of the photo (what the backup
// does), and the memory the Save leaves held; and the same Save where users make it,
// beside it in a folder of its own at "Complete": a 1600 x 1200 JPEG among 2,000
// camera-named pictures shown in the Files list, and the 6000 x 4000 JPEG at each other
// "Display Size".
// Save As of the 6000 x 4000 JPEG enlarged 200 % under a new name and over a file of that
// name, from the last answer in the save dialog to the painted window, beside the library's
// own save of the same enlargement to that name.
// Medians of several runs (the first argument, default 3) on a 4000 x 3000 24-bit image
// with detail (gradients and noise from a fixed seed, as the imaging bench makes it). With
// "save" as the second argument, only the Saves at 200 % and the Save As run; with "headers",
// only the Save over the 6000 x 4000 JPEG carrying a camera's 330 KB of metadata before its
// picture data beside the same Save without it (the file's details read again after it).
#include "app/BackgroundThread.h"
#include "app/BitmapCtrl.h"
#include "app/Document.h"
#include "app/MainFrame.h"
#include "app/Option.h"
#include "app/ReducedAhead.h"
#include "app/Workspace.h"

#include "imaging/BitmapStorage.h"
#include "imaging/ImagingApi.h"
#include "imaging/PixelBufferReuse.h"
#include "lib/src/Win2/Wnd/iButton.h"
#include "lib/src/Win2/Wnd/iComboBox.h"
#include "lib/src/Win2/Wnd/iEdit.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"
#include "lib/src/MsgBox.h"
#include "lib/src/iRegistry.h"

#include "bench/bench_files.h"
#include "bench/bench_timing.h"
#include "bench/camera_metadata.h"
#include "bench/detailed_image.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSourceWidth = 4000;
constexpr int kSourceHeight = 3000;
constexpr const char* kBenchCompany = "SorvantaAppBench";
constexpr int kCameraPictures = 2000;

using bench::SaveDetailedImage;

// Committed memory of the process, now or at its highest so far.
SIZE_T CommittedBytes(bool peak)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return peak ? counters.PeakPagefileUsage : counters.PagefileUsage;
}

// What the program's message boxes answer: No to dropping a resized image's changes, Yes
// to replacing a file while a Save As over one is timed.
int g_boxAnswer = IDNO;

// The save dialog of this thread, answered from a timer: the name typed, then OK, and Yes
// to a question the dialog asks itself; the moment of the last answer is kept, a Save As
// being timed from it.
struct SaveAsScript {
    std::string name;
    HWND dialog = nullptr;
    double answeredAtMs = 0;
};
SaveAsScript g_saveAs;

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (!IsWindowVisible(window) || std::strcmp(className, "#32770") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK AnswerSaveDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
    if (g_saveAs.dialog) {
        // OK given: a question of the dialog's own is answered Yes, and the timer stops once
        // the dialog has gone.
        if (dialog && dialog != g_saveAs.dialog && GetWindow(dialog, GW_OWNER) == g_saveAs.dialog) {
            g_saveAs.answeredAtMs = bench::NowMs();
            PostMessageA(dialog, WM_COMMAND, IDYES, 0);
        }
        if (!IsWindow(g_saveAs.dialog) || dialog != g_saveAs.dialog)
            KillTimer(nullptr, timer);
        return;
    }
    if (!dialog)
        return;
    g_saveAs.dialog = dialog;
    // The name box: an edit in the older layout, a combo box in the newer one.
    HWND nameBox = GetDlgItem(dialog, 1152);
    if (!nameBox)
        nameBox = GetDlgItem(dialog, 1148);
    SetWindowTextA(nameBox, g_saveAs.name.c_str());
    g_saveAs.answeredAtMs = bench::NowMs();
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class Bench {
public:
    explicit Bench(int runs) : m_runs(runs)
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_source = std::string(temp) + "app_bench_source.bmp";
        m_photo = std::string(temp) + "app_bench_photo.jpg";
        m_smallPhoto = std::string(temp) + "app_bench_small.jpg";
        m_metadataPhoto = std::string(temp) + "app_bench_metadata.jpg";
        m_saveFolder = std::string(temp) + "app_bench_save";
        m_saved = m_saveFolder + "\\photo.jpg";
    }

    bool Prepare()
    {
        if (SaveDetailedImage(m_source, kSourceWidth, kSourceHeight, imaging::kFormatBmp) != imaging::kSuccess ||
            SaveDetailedImage(m_photo, 6000, 4000, imaging::kFormatJpeg) != imaging::kSuccess ||
            SaveDetailedImage(m_smallPhoto, 1600, 1200, imaging::kFormatJpeg) != imaging::kSuccess ||
            !bench::CopyWithCameraMetadata(m_photo, m_metadataPhoto))
            return false;
        // The folders are there before the folder tree is made, which lists a folder's
        // subfolders once.
        bench::MakeCameraFolder(m_saveFolder, 0);
        for (int pictures : {0, kCameraPictures})
            CaseFolder(pictures);
        g_pOption = new Option;
        m_frame = new MainFrame;
        auto* document = new Document;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(Workspace);
        context.m_pCurrentDoc = document;
        if (!m_frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
            return false;
        m_frame->InitialUpdateFrame(document, TRUE);
        m_workspace = dynamic_cast<Workspace*>(m_frame->GetActiveView());
        return m_workspace != nullptr;
    }

    ~Bench()
    {
        if (m_frame && m_frame->m_hWnd)
            m_frame->DestroyWindow();
        delete g_pOption;
        g_pOption = nullptr;
        DeleteFileA(m_source.c_str());
        DeleteFileA(m_photo.c_str());
        DeleteFileA(m_smallPhoto.c_str());
        DeleteFileA(m_metadataPhoto.c_str());
        EmptySaveFolder();
        RemoveDirectoryA(m_saveFolder.c_str());
        for (const std::string& folder : m_caseFolders) {
            bench::DeleteFilesIn(folder);
            RemoveDirectoryA(folder.c_str());
        }
    }

    // The library's bicubic resize of the source to width x height into a new target;
    // measured once per size, so that the methods of one size share one reference.
    double LibraryBicubicMs(int width, int height)
    {
        const long long key = static_cast<long long>(width) << 32 | static_cast<unsigned>(height);
        if (const auto known = m_bicubicMs.find(key); known != m_bicubicMs.end())
            return known->second;
        imaging::BitmapHandle loaded = {};
        L_LoadBitmap(m_source.c_str(), &loaded, 24, imaging::kColorOrderBgr, nullptr, nullptr);
        std::vector<double> times;
        for (int run = 0; run < m_runs; ++run) {
            imaging::BitmapHandle copy = {};
            L_CopyBitmap(&copy, &loaded);
            times.push_back(bench::TimeMs([&] { L_SizeBitmap(&copy, width, height, imaging::kSizeBicubic); }));
            L_FreeBitmap(&copy);
        }
        L_FreeBitmap(&loaded);
        return m_bicubicMs[key] = bench::Median(times);
    }

    // The Resize button of the workspace, from the press to the repainted frame.
    double ResizeMs(int method, int percent, bool isPreviewAutomatic)
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = isPreviewAutomatic ? 1 : 0;
        std::vector<double> times;
        for (int run = 0; run < m_runs; ++run) {
            OpenSource();
            SetNewSize(method, percent);
            times.push_back(bench::TimeMs([&] { PressResizeAndPaint(); }));
        }
        return bench::Median(times);
    }

    // What a house method adds to the process's memory at its peak, the preview and the
    // source being loaded already. Measured first, while the process's peak is still low.
    SIZE_T HouseMethodPeakBytes(int method, int percent)
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = 0;
        OpenSource();
        SetNewSize(method, percent);
        const SIZE_T before = CommittedBytes(false);
        PressResizeAndPaint();
        const SIZE_T peak = CommittedBytes(true);
        return peak > before ? peak - before : 0;
    }

    // Selecting the 24-megapixel JPEG: information, details, load, layout and paint.
    double SelectPhotoMs()
    {
        std::vector<double> times;
        for (int run = 0; run < m_runs; ++run) {
            m_workspace->CloseFile();
            m_workspace->ShowSelectedFile(m_source.c_str());
            times.push_back(bench::TimeMs([&] {
                m_workspace->ShowSelectedFile(m_photo.c_str());
                Paint();
            }));
        }
        return bench::Median(times);
    }

    // Opening the selected 24-megapixel JPEG: its load into the result, the details and
    // the paint.
    double OpenPhotoMs()
    {
        std::vector<double> times;
        for (int run = 0; run < m_runs; ++run) {
            m_workspace->CloseFile();
            m_workspace->ShowSelectedFile(m_photo.c_str());
            Paint();
            times.push_back(bench::TimeMs([&] {
                m_workspace->OpenSelectedFile();
                Paint();
            }));
        }
        m_workspace->CloseFile();
        return bench::Median(times);
    }

    double LibraryLoadPhotoMs()
    {
        std::vector<double> times;
        for (int run = 0; run < m_runs; ++run) {
            imaging::BitmapHandle loaded = {};
            times.push_back(bench::TimeMs(
                [&] { L_LoadBitmap(m_photo.c_str(), &loaded, 0, imaging::kColorOrderBgr, nullptr, nullptr); }));
            L_FreeBitmap(&loaded);
        }
        return bench::Median(times);
    }

    // Where a 200% "Bicubic" with the automatic preview spends its time, step by step.
    void PrintBreakdown()
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = 0;
        OpenSource();
        SetNewSize(Workspace::kBicubic, 200);
        iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
        const double resize = bench::TimeMs([&] {
            CWnd* button = m_workspace->GetResizeButton();
            m_workspace->SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(button->m_hWnd));
        });
        const double resultPaint = bench::TimeMs([&] { Paint(); });
        BitmapCtrl* preview = m_workspace->GetPreview();
        const double copy = bench::TimeMs([&] { preview->GetBitmap().Copy(result); });
        preview->RecalcLayout();
        preview->Invalidate();
        const double previewPaint = bench::TimeMs([&] { Paint(); });
        std::printf("\"Bicubic\" 200%% step by step: handler %.1f ms, result paint %.1f ms, preview copy %.1f ms, "
                    "preview paint %.1f ms\n",
                    resize, resultPaint, copy, previewPaint);
    }

    // Where "Tamrow Progressive" 400% with the automatic preview spends its time: the same
    // library steps as its handler, each timed, then the paints and the preview's copy.
    void PrintProgressiveBreakdown()
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = 1;
        OpenSource();
        imaging::ScopedPixelBufferReuse reuse;
        BitmapCtrl* result = m_workspace->GetResultPicture();
        const double resize =
            bench::TimeMs([&] { result->Resize(kSourceWidth * 4, kSourceHeight * 4, imaging::kSizeBicubic); });
        std::string passes;
        for (int pass = 0; pass < 4; ++pass) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%.1f", pass ? " + " : "", bench::TimeMs([&] { result->Sharpen(-1000); }));
            passes += text;
        }
        result->Invalidate();
        const double resultPaint = bench::TimeMs([&] { Paint(); });
        BitmapCtrl* preview = m_workspace->GetPreview();
        const double copy = bench::TimeMs([&] { preview->GetBitmap().Copy(result->GetBitmap()); });
        preview->RecalcLayout();
        preview->Invalidate();
        const double previewPaint = bench::TimeMs([&] { Paint(); });
        std::printf("\"Tamrow Progressive\" 400%% step by step: resize %.1f ms, sharpen passes %s ms, result paint "
                    "%.1f ms, preview copy %.1f ms, preview paint %.1f ms\n",
                    resize, passes.c_str(), resultPaint, copy, previewPaint);
    }

    // Where selecting the JPEG spends its time: the library's file information and load of
    // it beside the whole selection.
    void PrintSelectionBreakdown()
    {
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(m_source.c_str());
        const double select = bench::TimeMs([&] {
            m_workspace->ShowSelectedFile(m_photo.c_str());
            Paint();
        });
        imaging::FileInfo info = {};
        const double fileInfo = bench::TimeMs([&] { L_FileInfo(m_photo.c_str(), &info, 0, nullptr); });
        imaging::BitmapHandle loaded = {};
        const double load =
            bench::TimeMs([&] { L_LoadBitmap(m_photo.c_str(), &loaded, 0, imaging::kColorOrderBgr, nullptr, nullptr); });
        L_FreeBitmap(&loaded);
        std::printf("JPEG selection step by step: whole %.1f ms, of which file information %.1f ms, load %.1f ms, "
                    "the rest (details, layout, paint) %.1f ms\n",
                    select, fileInfo, load, select - fileInfo - load);
    }

    // Save over the photo on disk enlarged by percent: from the call (the answer to any
    // question taken as given) to the painted window, and the committed memory held after
    // it beside before it. Each run takes turns with the library's save of the same
    // enlargement to the same file and a copy of the photo as it was before the Save (what
    // the backup copies), so that both sides meet the machine as it is at that moment.
    struct SaveTiming {
        double ms = 0;
        double heldMb = 0;
        double librarySaveMs = 0;
        double copyMs = 0;
    };
    SaveTiming SaveOverFile(int percent, bool isBackedUp)
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = 0;
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = isBackedUp ? 1 : 0;
        RestoreSavedPhoto();
        imaging::BitmapHandle picture = {};
        L_LoadBitmap(m_saved.c_str(), &picture, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        L_SizeBitmap(&picture, 6000 * percent / 100, 4000 * percent / 100, imaging::kSizeBicubic);
        const std::string copy = m_saveFolder + "\\copy.jpg";
        std::vector<double> times, held, saves, copies;
        for (int run = 0; run < m_runs; ++run) {
            RestoreSavedPhoto();
            copies.push_back(bench::TimeMs([&] { CopyFileA(m_saved.c_str(), copy.c_str(), TRUE); }));
            DeleteFileA(copy.c_str());
            saves.push_back(bench::TimeMs(
                [&] { L_SaveBitmap(m_saved.c_str(), &picture, imaging::kFormatJpeg, 0, 2, nullptr); }));

            OpenEnlargedPhoto(percent);
            const SIZE_T before = CommittedBytes(false);
            times.push_back(bench::TimeMs([&] {
                m_workspace->SaveFile();
                Paint();
            }));
            held.push_back((static_cast<double>(CommittedBytes(false)) - static_cast<double>(before)) / (1024 * 1024));
        }
        L_FreeBitmap(&picture);
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(m_source.c_str());
        EmptySaveFolder();
        return {bench::Median(times), bench::Median(held), bench::Median(saves), bench::Median(copies)};
    }

    // Save As of the photo on disk enlarged by percent under a new name, or over a file of
    // that name: from the last answer in the dialog (OK, or Yes to a question it asks
    // itself; the program's own answered at once) to the painted window, each run taking
    // turns with the library's save of the same enlargement to that name.
    struct SaveAsTiming {
        double ms = 0;
        double librarySaveMs = 0;
        double ratio = 0;  // the median of each run's
    };
    SaveAsTiming SaveAsFile(int percent, bool isOverAnother)
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = 0;
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 0;
        RestoreSavedPhoto();
        imaging::BitmapHandle picture = {};
        L_LoadBitmap(m_saved.c_str(), &picture, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        L_SizeBitmap(&picture, 6000 * percent / 100, 4000 * percent / 100, imaging::kSizeBicubic);
        const std::string copy = m_saveFolder + "\\copy.jpg";
        std::vector<double> times, saves, ratios;
        for (int run = 0; run < m_runs; ++run) {
            // The library's save meets what the Save As meets: no file, or one of that name.
            if (isOverAnother)
                CopyFileA(m_photo.c_str(), copy.c_str(), FALSE);
            else
                DeleteFileA(copy.c_str());
            const double save = bench::TimeMs(
                [&] { L_SaveBitmap(copy.c_str(), &picture, imaging::kFormatJpeg, 0, 2, nullptr); });
            if (!isOverAnother)
                DeleteFileA(copy.c_str());

            OpenEnlargedPhoto(percent);
            g_saveAs = {copy, nullptr, 0};
            SetTimer(nullptr, 0, 20, AnswerSaveDialog);
            g_boxAnswer = IDYES;
            m_workspace->SaveFileAs();
            Paint();
            const double ms = bench::NowMs() - g_saveAs.answeredAtMs;
            g_boxAnswer = IDNO;
            times.push_back(ms);
            saves.push_back(save);
            ratios.push_back(ms / save);
        }
        L_FreeBitmap(&picture);
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(m_source.c_str());
        EmptySaveFolder();
        return {bench::Median(times), bench::Median(saves), bench::Median(ratios)};
    }

    // One Save where users make it: the photo (the 6000 x 4000 one, or a 1600 x 1200 one)
    // in a folder shown in the Files list with that many camera-named pictures beside it,
    // the preview at that display size.
    enum class Photo { kLarge, kSmall, kLargeWithMetadata };
    struct SaveCase {
        const char* name;
        Photo photo;
        int pictures;
        int displayMode;
    };
    struct CaseSamples {
        std::vector<double> ms;
        std::vector<double> heldMb;
        std::vector<double> detailsMs;  // the written file's details read again, as the Save does
    };
    // Each run makes the Save of every case once, in turns; the first case is the others'
    // reference.
    std::vector<CaseSamples> SaveCases(const std::vector<SaveCase>& cases)
    {
        g_pOption->m_common.m_automaticPreviewDisplay.Value() = 0;
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 0;
        std::vector<CaseSamples> samples(cases.size());
        for (int run = 0; run < m_runs; ++run) {
            for (std::size_t c = 0; c < cases.size(); ++c) {
                const SaveCase& saveCase = cases[c];
                m_workspace->CloseFile();
                const std::string folder = CaseFolder(saveCase.pictures);
                const std::string photo = folder + "\\photo.jpg";
                const std::string& source = saveCase.photo == Photo::kSmall             ? m_smallPhoto
                                            : saveCase.photo == Photo::kLargeWithMetadata ? m_metadataPhoto
                                                                                           : m_photo;
                CopyFileA(source.c_str(), photo.c_str(), FALSE);
                m_workspace->GetFolderTree()->SelectPath(folder.c_str());
                if (m_workspace->GetFileList()->GetItemCount() != saveCase.pictures + 1)
                    std::printf("the Files list does not show %s\n", folder.c_str());
                BitmapCtrl* preview = m_workspace->GetPreview();
                preview->SetDisplayMode(saveCase.displayMode);
                m_workspace->ShowSelectedFile(photo.c_str());
                m_workspace->OpenSelectedFile();
                SetNewSize(Workspace::kBicubic, 200);
                PressResizeAndPaint();
                const SIZE_T before = CommittedBytes(false);
                samples[c].ms.push_back(bench::TimeMs([&] {
                    m_workspace->SaveFile();
                    Paint();
                }));
                samples[c].heldMb.push_back((static_cast<double>(CommittedBytes(false)) - static_cast<double>(before)) /
                                            (1024 * 1024));
                imaging::FileInfo details = {};
                samples[c].detailsMs.push_back(bench::TimeMs([&] { L_FileInfo(photo.c_str(), &details, 0, nullptr); }));
            }
        }
        m_workspace->CloseFile();
        m_workspace->GetPreview()->SetDisplayMode(iLBitmapCtrl::kFit);
        m_workspace->ShowSelectedFile(m_source.c_str());
        return samples;
    }

    // Where a Save over the photo enlarged 400 % spends its time: the library's save with the
    // preview's copy of the result made beside it on a background thread, as the Save makes
    // it, and what waiting for that copy leaves after the save (beside what the copy takes
    // made after the save instead); then the Files list's rows updated, the file's
    // information read again and the painting.
    void PrintSaveBreakdown()
    {
        g_pOption->m_common.m_confirmOverwrite.Value() = 0;
        g_pOption->m_common.m_alwaysBackupCopy.Value() = 0;
        m_workspace->CloseFile();
        RestoreSavedPhoto();
        m_workspace->GetFolderTree()->SelectPath(m_saveFolder.c_str());
        m_workspace->ShowSelectedFile(m_saved.c_str());
        m_workspace->OpenSelectedFile();
        SetNewSize(Workspace::kBicubic, 400);
        PressResizeAndPaint();
        iLBitmap& result = m_workspace->GetResultPicture()->GetBitmap();
        BitmapCtrl* preview = m_workspace->GetPreview();
        const CSize reduced = preview->ReducedSize(result.GetWidth(), result.GetHeight());
        BackgroundThread thread;
        double save = 0;
        double copyWait = 0;
        {
            ReducedAhead copy(thread, result, reduced);
            save = bench::TimeMs([&] { result.Save(m_saved.c_str(), imaging::kFormatJpeg, 0, 2, nullptr); });
            copyWait = bench::TimeMs([&] { copy.Wait(); });
        }
        const double copyAfter = bench::TimeMs([&] { preview->ShowReduced(result, true); });
        const double rows = bench::TimeMs([&] { m_workspace->GetFileList()->UpdateRows(); });
        imaging::FileInfo info = {};
        const double fileInfo = bench::TimeMs([&] { L_FileInfo(m_saved.c_str(), &info, 0, nullptr); });
        const double paint = bench::TimeMs([&] { Paint(); });
        std::printf("Save of 24000 x 16000 step by step: the library's save %.1f ms with the preview's copy made beside "
                    "it, waited for %.1f ms after it (made after the save, %.1f ms), Files list's rows %.1f ms, file "
                    "information %.1f ms, paint %.1f ms\n",
                    save, copyWait, copyAfter, rows, fileInfo, paint);
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(m_source.c_str());
        EmptySaveFolder();
    }

private:
    // A folder of the photo and that many camera-named pictures, made the first time.
    std::string CaseFolder(int pictures)
    {
        const std::string folder = m_saveFolder + "_" + std::to_string(pictures);
        if (std::find(m_caseFolders.begin(), m_caseFolders.end(), folder) == m_caseFolders.end()) {
            bench::MakeCameraFolder(folder, pictures);
            m_caseFolders.push_back(folder);
        }
        return folder;
    }

    // The photo as it was, selected, opened and enlarged by percent ("Bicubic"), painted.
    void OpenEnlargedPhoto(int percent)
    {
        m_workspace->CloseFile();
        RestoreSavedPhoto();
        m_workspace->ShowSelectedFile(m_saved.c_str());
        m_workspace->OpenSelectedFile();
        SetNewSize(Workspace::kBicubic, percent);
        PressResizeAndPaint();
    }

    void RestoreSavedPhoto()
    {
        CreateDirectoryA(m_saveFolder.c_str(), nullptr);
        CopyFileA(m_photo.c_str(), m_saved.c_str(), FALSE);
    }

    // The photo and its backups.
    void EmptySaveFolder() { bench::DeleteFilesIn(m_saveFolder); }

    void OpenSource()
    {
        m_workspace->CloseFile();
        m_workspace->ShowSelectedFile(m_source.c_str());
        m_workspace->OpenSelectedFile();
        Paint();
    }

    void SetNewSize(int method, int percent)
    {
        m_workspace->GetMethodCombo()->SelectByData(static_cast<DWORD>(method));
        m_workspace->GetWidthEdit()->SetWindowText(std::to_string(percent).c_str());
    }

    void PressResizeAndPaint()
    {
        CWnd* button = m_workspace->GetResizeButton();
        m_workspace->SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button->m_hWnd));
        Paint();
    }

    void Paint()
    {
        ::RedrawWindow(m_frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    int m_runs;
    std::map<long long, double> m_bicubicMs;
    std::string m_source;
    std::string m_photo;
    std::string m_smallPhoto;
    std::string m_metadataPhoto;
    std::string m_saveFolder;
    std::vector<std::string> m_caseFolders;
    std::string m_saved;
    MainFrame* m_frame = nullptr;
    Workspace* m_workspace = nullptr;
};

struct MethodCase {
    const char* name;
    int method;
    int percent;
    // Library operations the method chains (1 for the plain methods).
    int passes;
};

// The Save over the file at each scale, with the backup copy off and on; false when a ratio
// misses its goal.
bool PrintSaves(Bench& bench, int runs, const std::vector<int>& percents)
{
    bool isMet = true;
    std::printf("Save over a 6000 x 4000 JPEG on disk enlarged (\"Bicubic\"), from the call to the painted "
                "window; median of %d runs; library = the library's save of the same enlargement to the same "
                "file, copy = a copy of the photo\n",
                runs);
    std::printf("%6s %7s %9s %11s %9s %8s %7s %9s\n", "scale", "backup", "save ms", "library ms", "copy ms",
                "ratio", "goal", "held MB");
    for (int percent : percents) {
        for (bool isBackedUp : {false, true}) {
            const Bench::SaveTiming save = bench.SaveOverFile(percent, isBackedUp);
            const double copyMs = isBackedUp ? save.copyMs : 0.0;
            const double ratio = save.ms / (save.librarySaveMs + copyMs);
            std::printf("%5d%% %7s %9.1f %11.1f %9.1f %8.2f %7s %+9.1f\n", percent, isBackedUp ? "on" : "off",
                        save.ms, save.librarySaveMs, copyMs, ratio, ratio <= 1.15 ? "1.15" : "MISSED",
                        save.heldMb);
            isMet = isMet && ratio <= 1.15;
        }
    }
    return isMet;
}

void PrintSavesAs(Bench& bench, int runs)
{
    std::printf("Save As of a 6000 x 4000 JPEG on disk enlarged 200 %% (\"Bicubic\"), from the last answer in the "
                "dialog to the painted window; median of %d runs; library = the library's save of the same "
                "enlargement to the same name; ratio = the median of each run's\n",
                runs);
    std::printf("%-26s %9s %11s %8s\n", "case", "save ms", "library ms", "ratio");
    for (bool isOverAnother : {false, true}) {
        const Bench::SaveAsTiming saveAs = bench.SaveAsFile(200, isOverAnother);
        std::printf("%-26s %9.1f %11.1f %8.2f\n", isOverAnother ? "over a file of that name" : "under a new name",
                    saveAs.ms, saveAs.librarySaveMs, saveAs.ratio);
    }
}

// Saves where users make them, each table's first case the reference each run takes turns
// with; false when a case misses its goal. `isHeadersOnly`: only the photo carrying a
// camera's 330 KB of metadata beside the same photo without it.
bool PrintSaveCases(Bench& bench, int runs, bool isHeadersOnly)
{
    using Photo = Bench::Photo;
    const std::vector<Bench::SaveCase> folderCases = {
        {"1600 x 1200, one file", Photo::kSmall, 0, iLBitmapCtrl::kFit},
        {"1600 x 1200, 2,000 files", Photo::kSmall, kCameraPictures, iLBitmapCtrl::kFit},
    };
    const std::vector<Bench::SaveCase> displayCases = {
        {"6000 x 4000, Complete", Photo::kLarge, 0, iLBitmapCtrl::kFit},
        {"6000 x 4000, Automatic", Photo::kLarge, 0, iLBitmapCtrl::kFullSize},
        {"6000 x 4000, 1/2", Photo::kLarge, 0, iLBitmapCtrl::kHalf},
        {"6000 x 4000, 1/4", Photo::kLarge, 0, iLBitmapCtrl::kQuarter},
        {"6000 x 4000, 1/8", Photo::kLarge, 0, iLBitmapCtrl::kEighth},
    };
    // The Save reads the written file's details again: its headers are the photo's.
    const std::vector<Bench::SaveCase> headerCases = {
        {"6000 x 4000, Complete", Photo::kLarge, 0, iLBitmapCtrl::kFit},
        {"6000 x 4000, 330 KB headers", Photo::kLargeWithMetadata, 0, iLBitmapCtrl::kFit},
    };
    std::printf("Save over a JPEG on disk enlarged 200 %% (\"Bicubic\"), from the call to the painted window, "
                "where users make it, each run taking turns with the same Save in a folder of its own at "
                "\"Complete\" (the first of each table); median of %d runs, and of each run's ratio\n",
                runs);
    std::printf("%-28s %9s %8s %7s %9s %10s\n", "case", "save ms", "ratio", "goal", "held MB", "details ms");
    std::vector<std::vector<Bench::SaveCase>> tables = {headerCases};
    if (!isHeadersOnly)
        tables = {folderCases, displayCases, headerCases};
    bool isMet = true;
    for (const std::vector<Bench::SaveCase>& cases : tables) {
        const std::vector<Bench::CaseSamples> samples = bench.SaveCases(cases);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const double ms = bench::Median(samples[c].ms);
            // Each run's Save beside the reference made just before it in the same run.
            std::vector<double> ratios;
            for (std::size_t run = 0; run < samples[c].ms.size(); ++run)
                ratios.push_back(samples[c].ms[run] / samples[0].ms[run]);
            const double ratio = bench::Median(ratios);
            std::printf("%-28s %9.1f %8.2f %7s %+9.1f %10.2f\n", cases[c].name, ms, ratio,
                        c == 0 ? "-" : (ratio <= 1.15 ? "1.15" : "MISSED"), bench::Median(samples[c].heldMb),
                        bench::Median(samples[c].detailsMs));
            isMet = isMet && (c == 0 || ratio <= 1.15);
        }
    }
    return isMet;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The frame's placement goes below a key of the bench's own, removed at the end.
    static_cast<void>(iRegistry::SetDefaults(HKEY_CURRENT_USER, "Software", kBenchCompany, "App"));
    const bool isSavesOnly = argc > 2 && std::strcmp(argv[2], "save") == 0;
    const bool isHeadersOnly = argc > 2 && std::strcmp(argv[2], "headers") == 0;
    // Closing a resized image asks about its changes: they are dropped.
    SetMsgBoxShowFunction([](HWND, const char*, const char*, UINT) { return g_boxAnswer; });
    int exitCode = 0;
    {
        Bench bench(runs);
        if (!bench.Prepare()) {
            std::printf("could not build the frame or the images\n");
            return 1;
        }
        if (isHeadersOnly) {
            const bool isMet = PrintSaveCases(bench, runs, true);
            RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kBenchCompany).c_str());
            return isMet ? 0 : 2;
        }
        if (isSavesOnly) {
            PrintSaves(bench, runs, {200});
            PrintSavesAs(bench, runs);
            RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kBenchCompany).c_str());
            return 0;
        }
        const SIZE_T peak = bench.HouseMethodPeakBytes(Workspace::kTamrow, 200);
        bench.PrintBreakdown();
        bench.PrintSelectionBreakdown();
        bench.PrintProgressiveBreakdown();
        bench.PrintSaveBreakdown();
        const double select = bench.SelectPhotoMs();
        const double load = bench.LibraryLoadPhotoMs();
        std::printf("select a 6000 x 4000 JPEG to the painted preview: %.1f ms; the library's load: %.1f ms; "
                    "ratio %.2f (goal 1.25)\n",
                    select, load, select / load);
        const double open = bench.OpenPhotoMs();
        std::printf("open the selected 6000 x 4000 JPEG to the painted result: %.1f ms; ratio to the library's load "
                    "%.2f\n",
                    open, open / load);
        const double targetMb = 8000.0 * 6000.0 * 3 / (1024 * 1024);
        std::printf("\"Tamrow\" 200%%: %.1f MB added at the peak over the loaded preview and source; the target is "
                    "%.1f MB (goal: at most two targets, %.1f MB)\n",
                    peak / (1024.0 * 1024.0), targetMb, 2 * targetMb);
        if (!PrintSaves(bench, runs, {200, 400}))
            exitCode = 2;
        PrintSavesAs(bench, runs);
        if (!PrintSaveCases(bench, runs, false))
            exitCode = 2;
        // "Tamrow Progressive" makes trunc(scale) sharpen passes after its resize.
        const MethodCase cases[] = {
            {"Normal", Workspace::kNormal, 200, 1},
            {"Bilinear", Workspace::kBilinear, 200, 1},
            {"Bicubic", Workspace::kBicubic, 200, 1},
            {"Tamrow", Workspace::kTamrow, 200, 3},
            {"Tamrow Progressive", Workspace::kTamrowProgressive, 200, 3},
            {"Tamrow Progressive", Workspace::kTamrowProgressive, 150, 2},
            {"Normal", Workspace::kNormal, 400, 1},
            {"Bilinear", Workspace::kBilinear, 400, 1},
            {"Bicubic", Workspace::kBicubic, 400, 1},
            {"Tamrow", Workspace::kTamrow, 400, 3},
            {"Tamrow Progressive", Workspace::kTamrowProgressive, 400, 5},
        };
        std::printf("Resize of %d x %d, 24-bit; median of %d runs; bicubic = the library's bicubic resize of the "
                    "same source to the same size into a new target\n",
                    kSourceWidth, kSourceHeight, runs);
        std::printf("%-20s %5s %6s %9s %12s %10s %8s %6s\n", "method", "scale", "passes", "preview", "resize ms",
                    "bicubic ms", "ratio", "goal");
        for (const MethodCase& c : cases) {
            const int width = kSourceWidth * c.percent / 100;
            const int height = kSourceHeight * c.percent / 100;
            const double bicubic = bench.LibraryBicubicMs(width, height);
            for (bool isPreviewAutomatic : {false, true}) {
                const double resize = bench.ResizeMs(c.method, c.percent, isPreviewAutomatic);
                const double ratio = resize / bicubic;
                double goal = 0;
                if (c.method == Workspace::kBicubic)
                    goal = isPreviewAutomatic ? 2.25 : 1.25;
                else if (c.passes > 1)
                    goal = c.passes + 1;
                char goalText[16] = "-";
                if (goal > 0)
                    std::snprintf(goalText, sizeof goalText, "%.2f%s", goal, ratio <= goal ? "" : " MISSED");
                std::printf("%-20s %4d%% %6d %9s %12.1f %10.1f %8.2f %6s\n", c.name, c.percent, c.passes,
                            isPreviewAutomatic ? "automatic" : "off", resize, bicubic, ratio, goalText);
                if (goal > 0 && ratio > goal)
                    exitCode = 2;
            }
        }
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kBenchCompany).c_str());
    return exitCode;
}
