#pragma once
// The runner's own model of the main menu: a small tree of titled items. The
// first item's submenu is the application menu, whose entries carry the app's
// name ("Acerca de Velora", "Sair de Velora") and follow it when it changes.
#include <QString>
#include <memory>
#include <vector>

namespace velora::runner {

struct Menu;

struct MenuItem {
    QString title;
    std::unique_ptr<Menu> submenu;  // none for a plain entry
};

struct Menu {
    QString title;
    std::vector<MenuItem> items;
};

// The main menu the runner starts with, named after appName.
[[nodiscard]] std::unique_ptr<Menu> defaultMainMenu(const QString& appName);

// Renames the application menu (the first item and its submenu) to newName and
// replaces the old name inside the submenu's entries. Without a main menu, a
// first item or its submenu, nothing changes.
void renomearMenuDaApp(Menu* mainMenu, const QString& newName);

}  // namespace velora::runner
