// The list menu: buttons, text lines, value choices and spacers with one highlighted entry,
// driven by keys, controller and mouse through MenuInput.
#pragma once

#include "app/menu.h"

#include <string>
#include <vector>

enum MenuEntryKind : int {
    MenuEntryButton = 0,
    MenuEntryText = 1,    // never selected
    MenuEntryChoice = 2,
    MenuEntrySpacer = 3,  // never selected
};

// One row of a list menu, copied by value into it.
struct MenuEntry {
    MenuEntryKind kind = MenuEntryButton;
    std::string id;                   // what the callback tests; empty for text lines and spacers
    bool hidden = false;              // takes no height and is never selected
    bool thin = false;                // label in the thin UI font
    std::string label;
    int textSize = 0;                 // units of 12
    std::vector<std::string> options; // values of a Choice
    int option = 0;                   // current value of a Choice
    float height = 0.0f;              // Spacer only
    float width = 0.0f;               // Spacer only
};

MenuEntry makeButtonEntry(const std::string& id, const std::string& label, int textSize);
MenuEntry makeTextEntry(const std::string& id, const std::string& label, int textSize, bool thin);
// A Choice showing its first option.
MenuEntry makeChoiceEntry(const std::string& id, const std::string& label, int textSize,
                          const std::vector<std::string>& options);
MenuEntry makeSpacerEntry(float height);

// The gap menus put between groups of entries.
extern const MenuEntry gMenuSpacer;

class ListMenu;
// Decides what an activated or changed entry does; every handler ends by playing "menu_click".
// The callback of an activation or of the back input may pop or delete the menu: the list touches
// nothing of itself after it.
using MenuCallback = void (*)(MenuStack* stack, ListMenu* menu, MenuEntry* entry);

class ListMenu : public Menu {
public:
    ListMenu(const std::string& id, const std::string& title, const std::vector<MenuEntry>& entries);

    int kind() const override;
    Vec2 contentSize() const override;
    // Hover, keys and clicks: moves the highlight, cycles choices and calls the callback.
    void update(float dt, const MenuInput& input) override;
    void drawContent(Renderer& renderer, const MenuBox& box, float alpha) override;
    // Forgets the cursor, as a new menu has none: a move made under other screens is no hover.
    void forgetCursor();

    // Size of entry i in its fonts; (0, 0) when hidden.
    Vec2 entrySize(int i) const;
    // Top of entry i in the menu's own frame (not the morphed box of a transition).
    float entryTop(int i) const;
    // A visible Button or Choice.
    bool isSelectable(int i) const;
    // The first selectable entry whose row holds the point, or -1.
    int entryAt(Vec2 point) const;
    // The entry a click of this step acts on: the one it was pressed and released on, but for a right
    // click on a button; -1 for none, a click outside the rows or one dragged to another row.
    int clickedEntry(const MenuInput& input) const;
    // The first entry from the top with that id, or null / -1.
    MenuEntry* findEntry(const std::string& id);
    int findEntryIndex(const std::string& id) const;

    std::vector<MenuEntry> entries;  // top first
    int selected = 0;                // highlighted entry
    MenuCallback callback = nullptr;
    std::string cancelId;            // entry the back input activates; empty: back does nothing
    Vec2 lastCursor;                 // cursor seen by the previous update
    bool cursorSeen = false;         // lastCursor holds a reading taken on top; else the next update only takes it
};

// Appends text as Text entries, one per line wrapped at width.
void appendWrappedText(std::vector<MenuEntry>& entries, const std::string& text, bool thin, int textSize,
                       float width);
