// The program's one view, where the user does all the work: the "New Dimensions" panel,
// the "Preview" picture, the "Original Image" details and the "Result" picture, with the
// banner strip below. It keeps the selected file's information and the state of the
// opened image, converts the new size between units, resizes by the five methods, and
// opens, closes and saves. It owns the database engine of the banner's cache.
#pragma once

#include "BitmapCtrl.h"
#include "Quotient.h"
#include "imaging/KeptProportions.h"

#include "lib/src/Win2/Wnd/iLFileInfo.h"
#include "lib/src/Win2/Wnd/iView.h"

#include <memory>
#include <string>
#include <vector>

class AffiliateLink;
class Document;
class iCheckBox;
class iDBEngine;
class iComboBox;
class iEdit;
class iFont;
class iGroupBox;
class iPushButton;
class iShellListCtrl;
class iShellTreeCtrl;
class iStatic;
class BackgroundThread;
class ReducedAhead;

// What the workspace's frame offers a resize: the main frame's status bar runs one
// progress bar over all the library operations a method chains.
class PassCountTarget {
public:
    virtual ~PassCountTarget();
    // count library operations follow; 0: single operations again.
    virtual void SetPassCount(int count) = 0;
};

// What the workspace's frame offers the pictures it loads: the main frame's status bar
// tells of one loaded from a file that holds data that could not be read.
class LoadWarningTarget {
public:
    virtual ~LoadWarningTarget();
    // The warning to show while the picture is shown; empty for none.
    virtual void ShowLoadWarning(const char* text) = 0;
};

class Workspace : public iView {
    DECLARE_DYNCREATE(Workspace)
public:
    // Item data of the width-unit and height-unit combo boxes.
    enum SizeUnit { kPixels = 0, kInch = 1, kCentimetre = 2, kPercent = 3, kPicas = 4, kPoints = 5 };
    // Item data of the resolution-unit combo box.
    enum ResolutionUnit { kPixelsPerInch = 0, kPixelsPerCentimetre = 1 };
    // Item data of the method combo box.
    enum Method { kNormal = 0, kBilinear = 2, kBicubic = 4, kTamrow = 8, kTamrowProgressive = 16 };
    // The new resolution in pixels per inch while no readable file is shown.
    static constexpr int kFallbackResolution = 72;
    static constexpr const char* kCaption = "Tamrow Sorvanta [Standard]";
    // What the status bar says while the picture shown came from a file the library loaded
    // with a warning that data could not be read.
    static constexpr const char* kUnreadDataWarning =
        "This file holds data that could not be read: the picture may be wrong.";

    // The banner strip: 468 x 62 pixels, 5 pixels above the bottom of the view.
    static constexpr RECT kBannerRect = {5, 365, 473, 427};
    static constexpr int kBannerBottomMargin = 5;

    // Makes the engine of the banner's cache.
    using EngineMaker = iDBEngine* (*)();
    // Replaces the maker for views made from now on (a test's engine that watches when it
    // goes); answers the one it replaces.
    static EngineMaker SetEngineMaker(EngineMaker maker);

    Workspace();
    // The banner strip first, waiting for its worker, and only then the engine it used.
    ~Workspace() override;

    Document* GetDocument() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Tab and Shift+Tab move through the controls as in a dialog.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    // Remembers the control that had the focus when the frame goes inactive.
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override;
    // The controls paint themselves.
    void OnDraw(CDC* pDC) override;

    // The Files list's selection: after the question about unsaved changes of the open
    // image, the newly selected file is shown. A save that fails (or is declined) keeps
    // the open image, and the list's selection goes back to it.
    void OnFileItemChanged(CWnd* sender, NMHDR* header, LRESULT* result);
    // Double click and Return in the Files list open the selected file.
    void OnFileDoubleClick(CWnd* sender, NMHDR* header, LRESULT* result);
    void OnFileReturn(CWnd* sender, NMHDR* header, LRESULT* result);
    // The selected file: the result picture is emptied, the file's information read,
    // its details shown and the inputs reset, and the preview loaded. A file whose
    // information cannot be read empties the preview too, and the user is told why.
    void ShowSelectedFile(const char* path);
    void ShowFileInfo();
    void LoadPreview();
    // The preview's frame follows the result's view; repainted at once.
    void RefreshPreview();
    void OnResultViewChanged(CWnd* sender);
    void UpdateTitle();
    // The Files list shows every file, or with "Display Graphics Only" the chosen types.
    void ApplyFileTypeFilter(bool refresh);
    void ApplyOptions(bool refresh);

    // The "New Dimensions" inputs.
    void OnDimensionChanged(CWnd* sender);
    void OnDimensionUnitChanged(CWnd* sender);
    void OnResolutionChanged(CWnd* sender);
    void OnResolutionUnitChanged(CWnd* sender);
    // A size edit the user typed into shows its value in its unit's format once left.
    void OnSizeEditLeft(CWnd* sender);
    // A value typed in the unit to pixels, and whole pixels to the unit, with the new
    // resolution: products of whole numbers first, one division last (Quotient.h).
    Quotient ToPixels(int value, int unit, int originalPixels) const;
    double FromPixels(double wholePixels, int unit, int originalPixels) const;
    // The pixels Resize makes of a new size: its fraction dropped, by the rule a save also
    // judges kept proportions by (imaging/KeptProportions.h).
    static double MadePixels(const Quotient& pixels) { return imaging::MadeSide(pixels.numerator, pixels.denominator); }

    // "Resize" and "Reset".
    void OnResize(CWnd* sender);
    void OnReset(CWnd* sender);
    // Tells the frame, when it runs the progress bar, how many operations follow.
    void SetProgress(int passCount);
    // The bytes the library holds for an image of that size and depth, and whether they
    // and its sides stay within the library's limits.
    static long long NewImageBytes(int width, int height, int bitsPerPixel);
    static bool IsSizeWithinLimits(double width, double height, int bitsPerPixel);
    // What the Resize box says of a size the library cannot make: the size with its
    // fractions and each limit it breaks. Empty for a size within the limits.
    static iString RefusedSizeText(double width, double height, int bitsPerPixel);
    // The number of sharpen passes "Tamrow Progressive" makes from a w x h image at
    // resolution r to the whole pixels it makes at the new resolution: the mean of the two
    // scales times the new resolution over r where that is below 1, its fraction dropped.
    static int ProgressivePasses(int madeWidth, int madeHeight, const Quotient& newResolution, int width, int height,
                                 int resolution);

    // The file commands; each answers true when it acted.
    bool OpenSelectedFile();
    bool CloseFile();
    bool SaveFile();
    bool SaveFileAs();
    void EnableInputs(bool enable);
    // Asks about unsaved changes before the image or the program is closed: Yes saves,
    // No drops them, Cancel keeps everything. True when closing may go on.
    bool AskToSaveChanges();

    bool IsOpen() const { return m_isOpen; }
    bool IsModified() const { return m_isModified; }
    double GetNewWidth() const { return m_newWidth.Value(); }
    double GetNewHeight() const { return m_newHeight.Value(); }
    double GetNewResolution() const { return m_newResolution.Value(); }
    const iLFileInfo& GetFileInfo() const { return m_fileInfo; }
    BitmapCtrl* GetPreview() const { return m_preview; }
    BitmapCtrl* GetResultPicture() const { return m_result; }
    iEdit* GetWidthEdit() const { return m_widthEdit; }
    iEdit* GetHeightEdit() const { return m_heightEdit; }
    iEdit* GetResolutionEdit() const { return m_resolutionEdit; }
    iComboBox* GetWidthUnit() const { return m_widthUnit; }
    iComboBox* GetHeightUnit() const { return m_heightUnit; }
    iComboBox* GetResolutionUnit() const { return m_resolutionUnit; }
    iComboBox* GetMethodCombo() const { return m_method; }
    iCheckBox* GetProportions() const { return m_proportions; }
    iPushButton* GetResizeButton() const { return m_resizeButton; }
    iPushButton* GetResetButton() const { return m_resetButton; }
    iStatic* GetNameValue() const { return m_nameValue; }
    iStatic* GetFormatValue() const { return m_formatValue; }
    iStatic* GetSizeValue() const { return m_sizeValue; }
    iStatic* GetDimensionsValue() const { return m_dimensionsValue; }
    iShellTreeCtrl* GetFolderTree() const { return m_folderTree; }
    iShellListCtrl* GetFileList() const { return m_fileList; }
    AffiliateLink* GetBanner() const { return m_banner; }
    BackgroundThread* GetBackgroundThread() const { return m_backgroundThread.get(); }
    iDBEngine* GetEngine() const { return m_engine; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The focus goes on to the control that had it last, or to the first one.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnFileCommand(UINT id);
    afx_msg void OnUpdateFileCommand(CCmdUI* pCmdUI);
    afx_msg void OnExtraCommand(UINT id);
    afx_msg void OnBannerHistory();
    afx_msg void OnUpdateBannerHistory(CCmdUI* pCmdUI);
    // A command from the folder tree's shell menu may have changed the folder's files.
    afx_msg LRESULT OnShellRefresh(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void CreateControls();
    // The Options command: the sheet, then the store saved and applied, or reloaded.
    void RunOptions();
    // Reads a size edit in its unit; an empty edit is the original size of its side.
    Quotient ReadSize(iEdit* edit, iComboBox* unit, int originalPixels) const;
    void ShowSize(iEdit* edit, iComboBox* unit, const Quotient& pixels, int originalPixels);
    // Both size edits show the new size in their units: what Resize will make.
    void ShowSizes();
    // The picture's size, its whole pixels, at the new resolution, which the picture now
    // holds: until the user gives a size, a change of resolution keeps its printed size.
    void KeepPrintedSize(int width, int height);
    // The whole pixels per inch the picture takes of the new resolution.
    int NewResolutionPpi() const { return static_cast<int>(m_newResolution.Whole()); }
    // The file's resolution in pixels per inch (the library answers its default for a file
    // without one, never 0); kFallbackResolution while no readable file is shown.
    int GetFileResolution() const;
    // False, after telling the user, when the library cannot make an image of the new size.
    bool IsNewSizePossible() const;
    // The method's steps on the result picture; true when the bitmap changed.
    bool RunMethod(int method, int width, int height, int passes);
    // The folder tree selects "Default Open In" and the Files list shows it. A folder that
    // is gone is said so, and the nearest folder that exists is shown instead; a text too
    // short to be a folder leaves the tree where it is, with the list following it.
    void ShowStartFolder();
    // The controls Tab goes through, in the order they stand on screen.
    std::vector<CWnd*> TabOrder() const;
    // A Save; otherName, where given, is the name a Save As onto the opened file was typed
    // as, which names the saved file too (SaveOverOriginal).
    bool SaveOverOpened(const char* otherName);
    // Save without what follows it on screen: the question, the write over the opened file
    // and its backup; the Files list's rows are the caller's to update. True when the file
    // was written, with the paths written (the file's, the backup's, otherName) added to
    // `written`.
    bool WriteOverOriginal(std::vector<std::string>& written, const char* otherName = nullptr);
    // After a save over the opened file: its details, the new-size inputs and the preview
    // show the file as it now is. reducedAhead, when given, has made the preview's copy of
    // the result during the save.
    void ShowFileAsSaved(ReducedAhead* reducedAhead = nullptr);
    // The preview after a save over the opened file, without a second decode of a picture
    // larger than it shows: a picture of no more pixels than the preview's client area is
    // read back from the file, as a selection reads it (its format's own pixels, a GIF's
    // palette or a JPEG's loss, for the cost of a preview-sized picture); a larger one is
    // the result in memory: fitted, a copy at the size the preview paints it, made during
    // the save where it was (reducedAhead, whose thread then frees the picture the preview
    // showed before); at full size or a fraction, the result itself.
    void ShowSavedPicture(ReducedAhead* reducedAhead = nullptr);
    bool IsPreviewSized(const iLBitmap& picture) const;
    // Reads the opened file's information again; on failure the record is kept and the
    // library's result is answered.
    int RereadFileInfo();
    // Loads the file as it is now into the result; its details, the new-size inputs and
    // every size computed from them come from that same load, and the preview shows that
    // picture too. False, with the file shown as one that cannot be read and the user told
    // why, when the load failed.
    bool LoadResult(iString path);
    // The "Error loading file" box for the path, with the library's reason in words; the
    // status bar tells of the picture now shown before the box goes up.
    void ShowLoadError(const char* path, int result);
    // Tells the frame whether the picture shown (the open image's, else the preview's) came
    // with a load warning.
    void ShowLoadWarning();
    // The file-system path of the Files list's item; empty when it has none.
    iString GetItemPath(int item) const;
    // Selects the Files list's item of the path; when the folder shown has none, takes
    // the selection off itemToClear (-1: none). The selection handler stays out of it.
    void SelectListItem(const iString& path, int itemToClear);
    // After the filter or the folder changed outside the program: the Files list refilled,
    // keeping its selection and scroll position.
    void RefreshFileList();
    // After a save: the Files list's rows follow the folder (the saved file's size and date,
    // a backup copy's new row, what else changed) without a refill of the list; `written`
    // names the files the save wrote.
    void UpdateFileList(const std::vector<std::string>& written);

    iFont* m_font = nullptr;
    iGroupBox* m_dimensionsGroup = nullptr;
    iStatic* m_widthLabel = nullptr;
    iEdit* m_widthEdit = nullptr;
    iComboBox* m_widthUnit = nullptr;
    iStatic* m_heightLabel = nullptr;
    iEdit* m_heightEdit = nullptr;
    iComboBox* m_heightUnit = nullptr;
    iStatic* m_resolutionLabel = nullptr;
    iEdit* m_resolutionEdit = nullptr;
    iComboBox* m_resolutionUnit = nullptr;
    iPushButton* m_resizeButton = nullptr;
    iPushButton* m_resetButton = nullptr;
    iCheckBox* m_proportions = nullptr;
    iStatic* m_methodLabel = nullptr;
    iComboBox* m_method = nullptr;
    iGroupBox* m_explorerGroup = nullptr;
    iShellTreeCtrl* m_folderTree = nullptr;
    iGroupBox* m_previewGroup = nullptr;
    BitmapCtrl* m_preview = nullptr;
    iGroupBox* m_originalGroup = nullptr;
    iStatic* m_nameValue = nullptr;
    iStatic* m_formatValue = nullptr;
    iStatic* m_sizeValue = nullptr;
    iStatic* m_dimensionsValue = nullptr;
    iGroupBox* m_filesGroup = nullptr;
    iShellListCtrl* m_fileList = nullptr;
    iGroupBox* m_resultGroup = nullptr;
    BitmapCtrl* m_result = nullptr;
    // Owned: deleted only once the banner's worker, which uses it, has ended.
    iDBEngine* m_engine = nullptr;
    // Deleted by the view before the engine (see the destructor).
    AffiliateLink* m_banner = nullptr;

    iLFileInfo m_fileInfo;
    // The file's last write time and length as they were before the preview was loaded
    // from it: a file that differs in either may hold another picture.
    WIN32_FILE_ATTRIBUTE_DATA m_previewFileState = {};
    // In pixels per inch: a resolution typed per centimetre is 254 / 100 times it.
    Quotient m_newResolution = {kFallbackResolution, 1};
    bool m_isResolutionGuarded = false;
    // In pixels, with the fraction a unit's conversion gives them: Resize makes MadePixels.
    Quotient m_newWidth;
    Quotient m_newHeight;
    bool m_isDimensionGuarded = false;
    // While set, the new size is the picture's own printed at another resolution: the size
    // and resolution it was kept at (KeepPrintedSize), scaled by the new resolution over it.
    bool m_isPrintedSizeKept = false;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    // The resolution the picture holds, as the fields took it (its file's, or the one
    // Resize last gave it): a new resolution other than it is Resize's to give.
    Quotient m_keptResolution;
    // The size edit the user typed into since the sizes were last shown; null when none.
    iEdit* m_typedSizeEdit = nullptr;
    bool m_isOpen = false;
    bool m_isModified = false;
    // Set while the view itself moves the Files list's selection.
    bool m_isReselecting = false;
    // The control that had the focus when the frame last went inactive.
    HWND m_lastFocus = nullptr;
    // Where a Save makes the preview's copy of the result while the question waits.
    std::unique_ptr<BackgroundThread> m_backgroundThread;
};
