// The layouts of the shipped skin: each builds, holds every control the program looks up
// with the kind the program uses it as, and gives the windows their sizes and areas.
#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <ostream>

#include "tests/skin/ShippedSkin.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CTabLayoutUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CScrollBarUI.h"
#include "ui/toolkit/LayoutPageCallback.h"

using namespace toolkit;

namespace toolkit {
// Readable failure messages for the toolkit's geometry.
void PrintTo(const UiRect& rc, std::ostream* os) {
  *os << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
}
// GoogleTest finds PrintTo through the namespace of the printed type, so these overloads have to
// stay in toolkit beside the types.
void PrintTo(const UiSize& size, std::ostream* os) { *os << size.cx << "x" << size.cy; }
}  // namespace toolkit

namespace {

// Custom tags stand for pages built from the layout of the same name into the same manager,
// as the main window's page controls do; the pages built are kept to find them again.
class PageCallback : public LayoutPageCallback {
 public:
  using LayoutPageCallback::LayoutPageCallback;
  // Records whatever the base class returns, a null included, under its tag. Building the same tag
  // again replaces the entry, so pages shows the latest build.
  CControlUI* CreateControl(const std::string& tag) override {
    CControlUI* page = LayoutPageCallback::CreateControl(tag);
    pages[tag] = page;
    return page;
  }
  std::map<std::string, CControlUI*> pages;
};

// Gives each test its own manager and page callback. Build creates a layout, attaches its root and
// lays it out, after which Find and GetPos give current answers. Rows added or visibility changed
// later need another Resize before positions are read.
class SkinLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::shared_ptr<SkinPackage> skin = skintest::ShippedSkin();
    ASSERT_NE(skin, nullptr);
    // Set on the class and not on one manager, so managers a test creates for itself load from the
    // same package.
    CPaintManagerUI::SetResourcePackage(skin);
  }

  // Builds a layout into the manager and lays it out at the given size (0: the layout's own).
  CControlUI* Build(const std::string& layout, int width = 0, int height = 0) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(layout, &callback, &manager);
    if (!root) {
      // ADD_FAILURE records the error and goes on, since the fatal ASSERT macros cannot be used in
      // a function that returns a value. Callers stop on the null.
      ADD_FAILURE() << layout << ": " << builder.GetLastError();
      return nullptr;
    }
    manager.AttachDialog(root);
    // Each side falls back by itself: Build("main.xml") uses the layout's 800 by 500, and a width
    // alone would still take the layout's height. The initial size is known only once the layout
    // has been built.
    Resize(width > 0 ? width : manager.GetInitSize().cx, height > 0 ? height : manager.GetInitSize().cy);
    return root;
  }
  void Resize(int width, int height) {
    manager.SetClientSize(width, height);
    manager.UpdateLayout(true);
  }
  CControlUI* Find(const std::string& name) { return manager.FindControl(name); }

  CPaintManagerUI manager;
  // Declared after manager because it takes its address, and therefore destroyed before it.
  PageCallback callback{&manager};
};

// Shared edges count as inside, so a rectangle lies inside itself. An empty rectangle passes too
// if its edges fit, which is why some callers also check that the width is above 0.
bool IsInside(const UiRect& inner, const UiRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

TEST_F(SkinLayoutsTest, EveryLayoutBuilds) {
  for (const std::string& layout : skintest::ShippedLayouts()) {
    SCOPED_TRACE(layout);
    // A fresh manager for every layout keeps the names and fonts of one layout from hiding a gap
    // in the next. pages holds its address and, being declared later, is destroyed first.
    CPaintManagerUI own;
    PageCallback pages(&own);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(layout, &pages, &own);
    ASSERT_NE(root, nullptr) << builder.GetLastError();
    own.AttachDialog(root);
  }
}

TEST_F(SkinLayoutsTest, EveryControlTheProgramLooksUpIsThereAsTheKindItIsUsedAs) {
  struct Expected {
    const char* layout;
    const char* name;
    const char* kind;
  };
  // The main window's controls include those of the convert page built into it.
  const Expected table[] = {
      {"main.xml", "lblTitle", "LabelUI"},           {"main.xml", "lblVersion", "LabelUI"},
      {"main.xml", "txtStatus", "TextUI"},           {"main.xml", "lblNewVersion", "ButtonUI"},
      {"main.xml", "menubtn", "ButtonUI"},           {"main.xml", "minbtn", "ButtonUI"},
      {"main.xml", "maxbtn", "ButtonUI"},            {"main.xml", "restorebtn", "ButtonUI"},
      {"main.xml", "closebtn", "ButtonUI"},          {"main.xml", "btnLogo", "ButtonUI"},
      {"main.xml", "btnCheckUpdate", "ButtonUI"},    {"main.xml", "tabSwitch", "TabLayoutUI"},
      {"main.xml", "pageConvert", "OptionUI"},       {"main.xml", "lstFile", "ListUI"},
      {"main.xml", "centerGuide", "HorizontalLayoutUI"}, {"main.xml", "btnAddFile", "ButtonUI"},
      {"main.xml", "btnAddFileCenter", "ButtonUI"},  {"main.xml", "btnDel", "ButtonUI"},
      {"main.xml", "btnClear", "ButtonUI"},          {"main.xml", "cmbConverTo", "ButtonUI"},
      {"main.xml", "btnStart", "ButtonUI"},          {"main.xml", "lblSavePath", "LabelUI"},
      {"main.xml", "edtSavePath", "EditUI"},         {"main.xml", "btnSelSavePath", "ButtonUI"},
      {"main.xml", "btnOpenSavePath", "ButtonUI"},
      // The options page, built into the main window too.
      {"main.xml", "pageSetting", "OptionUI"},       {"main.xml", "lblSettingTitle", "LabelUI"},
      {"main.xml", "btnThreadsLess", "ButtonUI"},    {"main.xml", "btnThreadsMore", "ButtonUI"},
      {"main.xml", "lblThreadCount", "LabelUI"},     {"main.xml", "lblThreadRange", "LabelUI"},
      {"main.xml", "edtSettingSavePath", "EditUI"},  {"main.xml", "btnSettingSelSavePath", "ButtonUI"},
      {"main.xml", "btnSettingOpenSavePath", "ButtonUI"}, {"main.xml", "rowLanguages", "HorizontalLayoutUI"},
      {"main.xml", "optPriorityNormal", "OptionUI"}, {"main.xml", "optPriorityLow", "OptionUI"},
      {"main.xml", "optPriorityIdle", "OptionUI"},   {"main.xml", "chkSkipExisting", "CheckBoxUI"},
      {"main.xml", "chkKeepFolders", "CheckBoxUI"},  {"main.xml", "optAfterNothing", "OptionUI"},
      {"main.xml", "optAfterSuspend", "OptionUI"},   {"main.xml", "optAfterPowerOff", "OptionUI"},
      {"main.xml", "btnSettingDone", "ButtonUI"},
      {"item.xml", "btnPreview", "ButtonUI"},        {"item.xml", "lblName", "LabelUI"},
      {"item.xml", "lblProgress", "ButtonUI"},       {"item.xml", "lblSrcType", "LabelUI"},
      {"item.xml", "lblSrcReslution", "LabelUI"},    {"item.xml", "lblSrcTime", "LabelUI"},
      {"item.xml", "lblSrcSize", "LabelUI"},         {"item.xml", "lblDstType", "LabelUI"},
      {"item.xml", "lblDstResChannel", "LabelUI"},   {"item.xml", "lblDstReslution", "LabelUI"},
      {"item.xml", "lblDstTime", "LabelUI"},         {"item.xml", "lblDstSize", "LabelUI"},
      {"menu.xml", "menutxtSetting", "LabelUI"},     {"menu.xml", "checkTopmost", "CheckBoxUI"},
      {"menu.xml", "menutxtUpdate", "LabelUI"},      {"menu.xml", "menutxtHome", "LabelUI"},
      {"menu.xml", "menutxtMailMe", "LabelUI"},      {"menu.xml", "menutxtExit", "LabelUI"},
      {"menu.xml", "menuSetting", "ListContainerElementUI"},
      {"menu.xml", "menuCheckUpdate", "ListContainerElementUI"},
      {"menu.xml", "menuViewHome", "ListContainerElementUI"},
      {"menu.xml", "menuEmailme", "ListContainerElementUI"},
      {"menu.xml", "menuExit", "ListContainerElementUI"},
      {"menu.xml", "menuAbout", "ListContainerElementUI"},
      {"menu.xml", "menuRetryFailed", "ListContainerElementUI"},
      {"menurow.xml", "menuRowAgain", "ListContainerElementUI"},
      {"menurow.xml", "menuRowRetry", "ListContainerElementUI"},
      {"menurow.xml", "menuRowOpenFolder", "ListContainerElementUI"},
      {"menurow.xml", "menuRowRemove", "ListContainerElementUI"},
      {"menutype.xml", "btnPageVideo", "OptionUI"},  {"menutype.xml", "btnPageAudio", "OptionUI"},
      {"menutype.xml", "btnPageDevice", "OptionUI"}, {"menutype.xml", "listCatLeft", "ListUI"},
      {"menutype.xml", "listCatRight", "ListUI"},
      {"itemTypeLeft.xml", "typeCatLogo", "ControlUI"}, {"itemTypeLeft.xml", "typeCatName", "LabelUI"},
      {"itemTypeRight.xml", "name", "LabelUI"},      {"itemTypeRight.xml", "resolution", "LabelUI"},
      {"dlgAbout.xml", "lblAppName", "LabelUI"},     {"dlgAbout.xml", "lblCopyright", "ButtonUI"},
      {"dlgAbout.xml", "closebtn", "ButtonUI"},
  };
  // One manager and callback per layout, kept for the whole loop. The callbacks hold addresses of
  // managers, so managers is declared first and outlives them.
  std::map<std::string, std::unique_ptr<CPaintManagerUI>> managers;
  std::map<std::string, std::unique_ptr<PageCallback>> callbacks;
  for (const Expected& expected : table) {
    SCOPED_TRACE(std::string(expected.layout) + " " + expected.name);
    auto& own = managers[expected.layout];
    // The first row that names a layout builds it and later rows reuse the result, so all the
    // main.xml rows search one build. own refers to the map's slot, so filling it also stores the
    // manager for those rows.
    if (!own) {
      own = std::make_unique<CPaintManagerUI>();
      callbacks[expected.layout] = std::make_unique<PageCallback>(own.get());
      CDialogBuilder builder;
      CControlUI* root = builder.Create(expected.layout, callbacks[expected.layout].get(), own.get());
      ASSERT_NE(root, nullptr) << builder.GetLastError();
      own->AttachDialog(root);
    }
    CControlUI* control = own->FindControl(expected.name);
    ASSERT_NE(control, nullptr);
    // The kind must match exactly, so a control of a related kind under the right name still
    // fails: chkKeepFolders has to be a CheckBoxUI, not an OptionUI.
    EXPECT_EQ(control->GetClass(), expected.kind);
  }
}

TEST_F(SkinLayoutsTest, RowLayoutsAreListElementsAListCanTake) {
  for (const char* layout : {"item.xml", "itemTypeLeft.xml", "itemTypeRight.xml"}) {
    SCOPED_TRACE(layout);
    // The list is built anew for each row layout, so it starts empty and the count must be exactly
    // 1 after the insertion.
    ASSERT_NE(Build("pageConvert.xml"), nullptr);
    auto* list = dynamic_cast<CListUI*>(Find("lstFile"));
    ASSERT_NE(list, nullptr);
    CDialogBuilder builder;
    CControlUI* row = builder.Create(layout, &callback, &manager);
    ASSERT_NE(row, nullptr) << builder.GetLastError();
    EXPECT_EQ(row->GetClass(), "ListContainerElementUI");
    EXPECT_TRUE(list->InsertItem(0, row, 36));
    EXPECT_EQ(list->GetCount(), 1);
  }
}

TEST_F(SkinLayoutsTest, StartStateIsTheOneTheWindowsExpect) {
  struct Expected {
    const char* layout;
    const char* name;
    bool visible;
  };
  const Expected table[] = {
      {"main.xml", "restorebtn", false},  {"main.xml", "maxbtn", true},
      {"main.xml", "lstFile", false},     {"main.xml", "centerGuide", true},
      {"itemTypeRight.xml", "btnEdit", false},
  };
  for (const Expected& expected : table) {
    SCOPED_TRACE(std::string(expected.layout) + " " + expected.name);
    // Built again for each table row, so visibility is read as the layout sets it, untouched by
    // other steps.
    ASSERT_NE(Build(expected.layout), nullptr);
    CControlUI* control = Find(expected.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->IsVisible(), expected.visible);
  }
  ASSERT_NE(Build("main.xml"), nullptr);
  // In main.xml the name pageConvert belongs to the tab option and is also the tag of the page.
  // Find has to return the option, which the cast confirms.
  auto* tab = dynamic_cast<COptionUI*>(Find("pageConvert"));
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->IsSelected());
  ASSERT_NE(Build("menutype.xml"), nullptr);
  for (const char* name : {"btnPageVideo", "btnPageAudio", "btnPageDevice"}) {
    auto* option = dynamic_cast<COptionUI*>(Find(name));
    ASSERT_NE(option, nullptr) << name;
    EXPECT_EQ(option->IsSelected(), std::string(name) == "btnPageVideo") << name;
  }
}

TEST_F(SkinLayoutsTest, ConvertAndOptionsPagesSitInTheTabSwitchConvertFirst) {
  ASSERT_NE(Build("main.xml"), nullptr);
  auto* tabs = dynamic_cast<CTabLayoutUI*>(Find("tabSwitch"));
  ASSERT_NE(tabs, nullptr);
  int index = 0;
  for (const char* page : {"pageConvert", "pageSetting"}) {
    SCOPED_TRACE(page);
    ASSERT_EQ(callback.pages.count(page), 1u);
    // The page may sit inside wrappers, so the loop climbs from it until the parent is the tab
    // control itself; that ancestor is the item the tab control counts. A page outside tabSwitch
    // climbs to null and fails the next check.
    CControlUI* up = callback.pages[page];
    while (up && up->GetParent() != tabs) up = up->GetParent();
    ASSERT_NE(up, nullptr);
    // index++ ties the order to the list above: pageConvert must be item 0 and pageSetting item 1,
    // so the current selection of 0 checked below is the convert page.
    EXPECT_EQ(tabs->GetItemIndex(up), index++);
  }
  EXPECT_EQ(tabs->GetCurSel(), 0);
  // The pages' controls are found through the main window's manager.
  EXPECT_NE(Find("btnStart"), nullptr);
  EXPECT_NE(Find("btnSettingDone"), nullptr);
}

TEST_F(SkinLayoutsTest, ALanguageChoiceIsAnOptionOfTheLanguageGroup) {
  // A dynamic_cast of null gives null, so the one check below catches both a failed build and a
  // root of the wrong kind.
  auto* choice = dynamic_cast<COptionUI*>(Build("optionLanguage.xml"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetGroup(), "settingLanguage");
  EXPECT_GT(choice->GetFixedWidth(), 0);
}

TEST_F(SkinLayoutsTest, MainWindowHasItsSizeCaptionAndBars) {
  ASSERT_NE(Build("main.xml"), nullptr);
  EXPECT_EQ(manager.GetInitSize(), (UiSize{800, 500}));
  EXPECT_EQ(manager.GetMinInfo(), (UiSize{800, 500}));
  // This rectangle and the caption's hold distances and not corners: a sizing border of 4 pixels
  // at the left and top and 6 at the right and bottom, then a caption 90 pixels high.
  EXPECT_EQ(manager.GetSizeBox(), (UiRect{4, 4, 6, 6}));
  EXPECT_EQ(manager.GetCaptionRect(), (UiRect{0, 0, 0, 90}));
  EXPECT_EQ(manager.GetRoundCorner(), (UiSize{5, 5}));

  // The bars keep their heights at the smallest size and when the window grows.
  for (const UiSize size : {UiSize{800, 500}, UiSize{1200, 760}}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    Resize(size.cx, size.cy);
    auto* main = dynamic_cast<CContainerUI*>(Find("main"));
    ASSERT_NE(main, nullptr);
    // The top bar is taken as the first child of main, so putting a control before it in main.xml
    // breaks this check.
    const UiRect topBar = main->GetItemAt(0)->GetPos();
    EXPECT_EQ(topBar, (UiRect{0, 0, size.cx, 64}));
    const UiRect status = Find("txtStatus")->GetPos();
    // At a height of 500 the status line spans 476 to 500, at 760 it spans 736 to 760: it stays 24
    // high and sticks to the bottom.
    EXPECT_EQ(status.top, size.cy - 24);
    EXPECT_EQ(status.bottom, size.cy);
    // The caption buttons stay clickable: inside the top bar and clear of the sizing border.
    const UiRect sizable{4, 4, size.cx - 6, size.cy - 6};
    // sizable leaves out the border widths checked with GetSizeBox above: at 800 by 500 it is
    // 4,4,794,494. restorebtn starts hidden and is not in this list.
    for (const char* name : {"menubtn", "minbtn", "maxbtn", "closebtn", "btnLogo"}) {
      const UiRect button = Find(name)->GetPos();
      EXPECT_TRUE(IsInside(button, sizable)) << name;
      EXPECT_LE(button.bottom, 64) << name;
    }
    EXPECT_EQ(Find("closebtn")->GetPos().GetWidth(), 28);
  }
}

TEST_F(SkinLayoutsTest, FolderButtonSitsInsideTheEditsRightEndAtTheStartSize) {
  // The window moves it there on every size change; the layout's own place must agree so
  // the first paint already shows it there.
  ASSERT_NE(Build("main.xml"), nullptr);
  const UiRect edit = Find("edtSavePath")->GetPos();
  const UiRect button = Find("btnSelSavePath")->GetPos();
  EXPECT_EQ(button.right, edit.right - 4);
  EXPECT_EQ(button.GetWidth(), 18);
  EXPECT_TRUE(IsInside(button, edit));
}

TEST_F(SkinLayoutsTest, JobRowFitsTheListAtTheStartSize) {
  ASSERT_NE(Build("main.xml"), nullptr);
  auto* list = dynamic_cast<CListUI*>(Find("lstFile"));
  ASSERT_NE(list, nullptr);
  // The layout starts with the list hidden and centerGuide shown, so both are switched to the
  // state of a filled list before the row is measured.
  list->SetVisible(true);
  Find("centerGuide")->SetVisible(false);
  CDialogBuilder builder;
  CControlUI* row = builder.Create("item.xml", &callback, &manager);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(list->InsertItem(0, row, 100));
  // Laid out again after the insertion, because the positions from Build do not include the new
  // row.
  Resize(800, 500);
  const UiRect rowArea = row->GetPos();
  ASSERT_GT(rowArea.GetWidth(), 0);
  auto* container = static_cast<CContainerUI*>(row);
  for (const char* name : {"btnPreview", "lblName", "lblProgress", "lblSrcType", "lblSrcSize", "lblDstType",
                           "lblDstReslution", "lblDstTime", "lblDstSize"}) {
    CControlUI* control = container->FindSubControl(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_TRUE(IsInside(control->GetPos(), rowArea)) << name;
    // A control squeezed to zero width could still pass IsInside, hence the separate check.
    EXPECT_GT(control->GetPos().GetWidth(), 0) << name;
  }
}

TEST_F(SkinLayoutsTest, AboutBoxIsDraggedByItsTop36Pixels) {
  ASSERT_NE(Build("dlgAbout.xml"), nullptr);
  EXPECT_EQ(manager.GetInitSize(), (UiSize{290, 180}));
  EXPECT_EQ(manager.GetCaptionRect(), (UiRect{0, 0, 0, 36}));
  EXPECT_EQ(manager.GetRoundCorner(), (UiSize{4, 4}));
  // The title bar is the caption; the name and host labels lie below it.
  EXPECT_LE(Find("closebtn")->GetPos().bottom, 36);
  EXPECT_GE(Find("lblAppName")->GetPos().top, 36);
  EXPECT_EQ(Find("lblCopyright")->GetPos().GetWidth(), 200);
}

// A menu window is as tall as its rows and the shadow ring, and every row lies inside.
void ExpectMenuFitsItsRows(CPaintManagerUI& manager, CControlUI* firstRow) {
  // Climbs from a known row to the nearest list above it, so the list needs no name. A null
  // firstRow leaves list null and fails the check; ASSERT_NE then leaves this helper only, not the
  // calling test.
  CListUI* list = nullptr;
  for (CControlUI* control = firstRow; control && !list; control = control->GetParent())
    list = dynamic_cast<CListUI*>(control);
  ASSERT_NE(list, nullptr);
  int rows = 0;
  for (int i = 0; i < list->GetCount(); ++i) rows += list->GetItemAt(i)->GetFixedHeight();
  // The ring takes 8 pixels on each side, 16 in height. Rows adding up to 180 need a window of 140
  // by 196, with a visible part from 8,8 to 132,188.
  EXPECT_EQ(manager.GetInitSize(), (UiSize{140, rows + 16}));
  // Every row is laid out inside the part of the window the ring leaves visible.
  const UiRect visible{8, 8, 132, rows + 8};
  for (int i = 0; i < list->GetCount(); ++i)
    EXPECT_TRUE(IsInside(list->GetItemAt(i)->GetPos(), visible)) << "row " << i;
}

TEST_F(SkinLayoutsTest, MenuIsAsTallAsItsRowsAndTheShadowRing) {
  ASSERT_NE(Build("menu.xml"), nullptr);
  ExpectMenuFitsItsRows(manager, Find("menuSetting"));
}

TEST_F(SkinLayoutsTest, RowMenuIsAsTallAsItsRowsAndTheShadowRing) {
  ASSERT_NE(Build("menurow.xml"), nullptr);
  ExpectMenuFitsItsRows(manager, Find("menuRowAgain"));
}

TEST_F(SkinLayoutsTest, MainFontsAreTheOnesTheControlsIndex) {
  ASSERT_NE(Build("main.xml"), nullptr);
  struct Expected {
    int index;
    int size;
    bool bold;
  };
  // The index is a font's identity: controls refer to fonts by position, so inserting or
  // reordering them changes what existing indexes mean.
  const Expected table[] = {{0, 13, true}, {1, 12, true}, {2, 12, false}, {3, 14, true},
                            {4, 13, false}, {5, 12, false}, {6, 12, true}};
  for (const Expected& expected : table) {
    const TFontInfo* font = manager.GetFontInfo(expected.index);
    ASSERT_NE(font, nullptr) << expected.index;
    EXPECT_EQ(font->size, expected.size) << expected.index;
    EXPECT_EQ(font->bold, expected.bold) << expected.index;
  }
  // The convert page's own fonts follow those of the main window.
  EXPECT_EQ(manager.GetFontCount(), 10);
}

TEST_F(SkinLayoutsTest, ChooserListsKeepTheirScrollBarsInsideTheMenuClip) {
  // The format chooser is clipped 8 pixels in on every side (the shadow ring shows there):
  // a scroll bar reaching into the ring loses its arrows.
  ASSERT_NE(Build("menutype.xml"), nullptr);
  struct Filling {
    const char* list;
    const char* rowLayout;
    int height;
  };
  for (const Filling& filling : {Filling{"listCatLeft", "itemTypeLeft.xml", 36},
                                 Filling{"listCatRight", "itemTypeRight.xml", 32}}) {
    auto* list = dynamic_cast<CListUI*>(Find(filling.list));
    ASSERT_NE(list, nullptr) << filling.list;
    // Thirty rows come to 1080 pixels at height 36 and 960 at 32, enough to overfill both lists so
    // that the vertical bars have to appear.
    for (int i = 0; i < 30; ++i) {
      CDialogBuilder builder;
      ASSERT_TRUE(list->InsertItem(i, builder.Create(filling.rowLayout, &callback, &manager), filling.height));
    }
  }
  const UiSize size = manager.GetInitSize();
  // Runs the layout with the rows in place; the positions from Build belong to the empty lists.
  Resize(size.cx, size.cy);
  const UiRect face{8, 8, size.cx - 8, size.cy - 8};
  for (const char* name : {"listCatLeft", "listCatRight"}) {
    SCOPED_TRACE(name);
    auto* list = dynamic_cast<CListUI*>(Find(name));
    CScrollBarUI* bar = list->GetList()->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_TRUE(IsInside(bar->GetPos(), face)) << bar->GetPos().ToString();
    // The end button is the part nearest the lower ring. Its height is checked as well, since a
    // rectangle of no height could meet the limit without showing.
    EXPECT_LE(bar->GetButton2Rect().bottom, face.bottom);
    EXPECT_GT(bar->GetButton2Rect().GetHeight(), 0);
    // Every row that shows lies on the face too.
    for (int i = 0; i < list->GetCount(); ++i) {
      const UiRect row = list->GetItemAt(i)->GetPos();
      if (row.Intersects(list->GetList()->GetPos())) {
        EXPECT_GE(row.left, face.left) << "row " << i;
      }
    }
  }
}

TEST_F(SkinLayoutsTest, JobListPaintsHotAndSelectedRowsApart) {
  ASSERT_NE(Build("pageConvert.xml", 800, 400), nullptr);
  auto* list = dynamic_cast<CListUI*>(Find("lstFile"));
  ASSERT_NE(list, nullptr);
  list->SetVisible(true);
  Find("centerGuide")->SetVisible(false);
  // Three rows for three states: row 0 is selected, row 1 lies under the pointer and row 2 is left
  // alone to give the plain colour.
  for (int i = 0; i < 3; ++i) {
    CDialogBuilder builder;
    ASSERT_TRUE(list->InsertItem(i, builder.Create("item.xml", &callback, &manager), 90));
  }
  Resize(800, 400);
  list->SelectItem(0);
  // The pointer rests on the second row's own background, left of its preview.
  const UiRect second = list->GetItemAt(1)->GetPos();
  LRESULT result = 0;
  // Hands the move straight to the manager in client coordinates, so no real pointer is involved.
  // The hot row is asserted next, because the colours below mean nothing without it.
  manager.MessageHandler(WM_MOUSEMOVE, 0, MakePointParam(second.left + 3, second.top + 2), result);
  ASSERT_EQ(manager.GetHotRow(), list->GetItemAt(1));

  const QImage image = manager.RenderToImage(800, 400).convertToFormat(QImage::Format_ARGB32);
  // Samples at the same offset from the row's corner as the pointer, so the three rows are
  // compared at equivalent pixels.
  auto rowColour = [&](int index) {
    const UiRect rc = list->GetItemAt(index)->GetPos();
    return image.pixel(rc.left + 3, rc.top + 2);
  };
  const QRgb selected = rowColour(0), hot = rowColour(1), normal = rowColour(2);
  // The skin's palette: selected in the accent blue, plain to see; hot the page's dark a
  // step lighter; both apart from an untouched row on the list's background.
  EXPECT_EQ(selected, 0xFF1786BFu);
  EXPECT_EQ(hot, 0xFF3B4552u);
  EXPECT_EQ(normal, 0xFF485464u);
  EXPECT_NE(hot, selected);
  // The list's own colour settings are checked besides the painted pixels, because text colours
  // cannot be read from the sampled background.
  const TListInfoUI* info = list->GetListInfo();
  EXPECT_EQ(info->dwSelectedTextColor, 0xFFFFFFFFu);
  EXPECT_NE(info->dwHotBkColor, info->dwSelectedBkColor);
  // Hot text stays readable on the dark hot colour.
  EXPECT_GT(qGray(info->dwHotTextColor), 150);
}
