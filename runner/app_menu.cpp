/*
 * Builds the default menu tree from the leaves up and later renames its first branch in place.
 * Each item owns its submenu through a unique_ptr, so whoever holds the returned root owns the
 * whole tree. Renaming finds the application menu by position alone, so that submenu must stay the
 * first one pushed.
 */
#include "app_menu.h"

namespace velora::runner {
namespace {

MenuItem entry(const QString& title) { return MenuItem{title, nullptr}; }

MenuItem submenu(const QString& title, std::vector<MenuItem> items) {
    auto menu = std::make_unique<Menu>();
    menu->title = title;
    // MenuItem holds a unique_ptr and cannot be copied, so the items have to be moved in.
    menu->items = std::move(items);
    return MenuItem{title, std::move(menu)};
}

std::vector<MenuItem> list(std::initializer_list<QString> titles) {
    std::vector<MenuItem> items;
    for (const auto& t : titles) items.push_back(entry(t));
    return items;
}

}  // namespace

std::unique_ptr<Menu> defaultMainMenu(const QString& appName) {
    auto main = std::make_unique<Menu>();
    main->items.push_back(submenu(appName, list({
                                               QStringLiteral("Acerca de %1").arg(appName),
                                               QStringLiteral("Ocultar %1").arg(appName),
                                               QStringLiteral("Ocultar outros"),
                                               QStringLiteral("Mostrar tudo"),
                                               QStringLiteral("Sair de %1").arg(appName),
                                           })));
    main->items.push_back(
        submenu(QStringLiteral("Editar"),
                list({QStringLiteral("Desfazer"), QStringLiteral("Refazer"), QStringLiteral("Cortar"),
                      QStringLiteral("Copiar"), QStringLiteral("Colar"), QStringLiteral("Selecionar tudo")})));
    main->items.push_back(
        submenu(QStringLiteral("Janela"), list({QStringLiteral("Minimizar"), QStringLiteral("Zoom")})));
    return main;
}

void renomearMenuDaApp(Menu* mainMenu, const QString& newName) {
    if (!mainMenu || mainMenu->items.empty()) return;
    MenuItem& first = mainMenu->items.front();
    Menu* appMenu = first.submenu.get();
    if (!appMenu) return;

    // Taken before the title is overwritten, because the entries are searched for it below.
    const QString oldName = appMenu->title;
    first.title = newName;
    appMenu->title = newName;
    // An empty string is found in every title, so without this stop the new name would be inserted
    // into all the entries.
    if (oldName.isEmpty() || oldName == newName) return;

    for (MenuItem& item : appMenu->items) {
        if (item.title.contains(oldName)) item.title.replace(oldName, newName);
    }
}

}  // namespace velora::runner
