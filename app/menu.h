// The menu framework: menus with frame, title, content and side panels, and the stacks that
// hold them and animate every push and pop.
#pragma once

#include "app/menu_panels.h"
#include "app/menu_transition.h"
#include "engine/types.h"
#include "game/controls.h"

#include <string>
#include <vector>

class MenuStack;
class Renderer;
struct TextureRegion;

// Menu identifiers.
inline constexpr const char* kSplashMenuId = "splash_menu";
inline constexpr const char* kMainMenuId = "main_menu";
inline constexpr const char* kPlayMenuId = "play_menu";
inline constexpr const char* kLeaderboardsMenuId = "leaderboards_menu";
inline constexpr const char* kOptionsMenuId = "options_menu";
inline constexpr const char* kHowToPlayMenuId = "how_to_play_menu";
inline constexpr const char* kCreditsMenuId = "credits_menu";
inline constexpr const char* kGamePlaceholderMenuId = "game_placeholder_menu";
inline constexpr const char* kPauseMenuId = "pause_menu";
inline constexpr const char* kRestartMenuId = "restart_menu";
inline constexpr const char* kExitMenuId = "exit_menu";
inline constexpr const char* kGameOverMenuId = "gameover_menu";
inline constexpr const char* kGameWonMenuId = "gamewon_menu";
inline constexpr const char* kSetActiveUserMenuId = "set_active_user_menu";
inline constexpr const char* kSwitchProfileMenuId = "switch_profile_menu";
inline constexpr const char* kProfileDetailsMenuId = "profile_details_menu";

// Values of Menu::kind.
constexpr int kMenuKindPlain = 0;
constexpr int kMenuKindList = 1;
constexpr int kMenuKindGamePlaceholder = 2; // stands for the running game; never drawn

// Base of every screen: a centred frame box with a title above it, content inside it and an
// optional column of side panels to its right. Created with new; its stack owns it.
class Menu {
public:
    explicit Menu(const std::string& id);
    // Frees what the menu owns.
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Which family the menu belongs to (kMenuKind...); transitions treat the placeholder apart.
    virtual int kind() const;
    // Size of the content area inside the frame.
    virtual Vec2 contentSize() const;
    // Number of side panels.
    virtual int panelCount() const;
    // Width of the panel column, which the frame block reserves beside the frame.
    virtual float panelColumnWidth() const;
    // Content width of panel i; the column width unless a menu says otherwise.
    virtual float panelWidth(int i) const;
    // Content height of panel i.
    virtual float panelHeight(int i) const;
    // Whether panel i is drawn now; a hidden panel still takes its place.
    virtual bool isPanelVisible(int i) const;
    // One step of the menu while it is on top and no transition runs.
    virtual void update(float dt, const MenuInput& input);
    // Draws the content into box.inner at the given opacity (0 to 1).
    virtual void drawContent(Renderer& renderer, const MenuBox& box, float alpha);
    // Draws the contents of panel i, whose box is already drawn.
    virtual void drawPanel(Renderer& renderer, int i, const MenuBox& box, float alpha);
    // Frame, panels, title and content as they look in the transition (null: at rest).
    virtual void draw(Renderer& renderer, const MenuTransition* transition);
    // False for a menu that draws nothing at all.
    virtual bool isVisible() const;

    // The frame box, with the block of frame and panel column centred on the virtual screen.
    MenuBox frameRect() const;
    // Box of side panel i; panels stack downward from the frame's top, 20 apart.
    MenuBox panelRect(int i) const;
    // Drawn size of the title: the title image's, else the title text's.
    Vec2 titleSize() const;
    // Where the title stands at rest: above the frame, at its content's left, or centred over the
    // frame and panel column when wider than they are.
    Rect titleRect() const;

    std::string id;
    std::string title;                          // empty: no title text
    const TextureRegion* titleImage = nullptr;  // not owned; drawn instead of the title text
    Rect titleImageRect;                        // w and h: drawn size of the title image
    MenuStack* stack = nullptr;                 // set by MenuStack::push
};

// Stands on a stack for the running game: invisible, and transitions to and from it are short.
class GamePlaceholderMenu : public Menu {
public:
    GamePlaceholderMenu();
    int kind() const override;
    bool isVisible() const override;
};

// Menus in order, bottom first; only the top one gets input, and none while a transition runs.
class MenuStack {
public:
    // The root is pushed without animation; it is owned from here on.
    explicit MenuStack(Menu* root);
    ~MenuStack();
    MenuStack(const MenuStack&) = delete;
    MenuStack& operator=(const MenuStack&) = delete;

    // Takes ownership and puts the menu on top; animated, it replaces any running transition.
    // An animated push onto an empty stack is done without animation.
    void push(Menu* menu, bool animate);
    // Removes the top menu; animated, the transition owns it until it ends. An animated pop of
    // the last menu is done without animation; a pop of an empty stack does nothing.
    void pop(bool animate);
    // Removes the menus above the named one so that it ends on top. Nothing happens when it is
    // on top already or not on the stack.
    void popTo(const std::string& id, bool animate);
    // The first menu from the bottom with that id, or null.
    Menu* find(const std::string& id) const;
    // The top menu, or null for an empty stack.
    Menu* top() const;
    // Advances the transition, or hands the input to the top menu.
    void update(float dt, const MenuInput& input);
    // The transition's two menus, or the top menu.
    void draw(Renderer& renderer);
    // Deletes every menu and the transition.
    void clear();
    // Pushes the how-to-play pages with animation.
    void pushHowToPlay();

    MenuTransition* transition = nullptr;  // owned; null when idle
    Color frameColour{0, 0, 0, 255};       // frame and panel boxes of every menu on the stack
    std::vector<Menu*> menus;              // owned; the last is the top
    float elapsed = 0.0f;                  // seconds into the transition
    float duration = 0.0f;                 // seconds the transition lasts

private:
    void startTransition(Menu* from, Menu* to, bool deleteFrom);
    void endTransition();
};
