#include "viewer/MenuLetterKeys.h"

#include <gtk/gtk.h>
#include <wx/menu.h>

namespace orlend::viewer
{

namespace
{

// letters typed in it to the menu bar, whose own mnemonics take them ("V" in Camera would
// open View). While such a menu is open, a letter chooses its item with that underlined
// letter as in a menu opened from the keyboard: a submenu opens with its first item
// selected, a command runs; several items with the letter are stepped through. Nothing is
// selected or grabbed before a key arrives, so the keyboard stays where it was until then.
gboolean OnOpenMenuKey(GtkWidget* widget, GdkEventKey* event, gpointer /*data*/)
{
    auto* shell = GTK_MENU_SHELL(widget);
    if (gtk_menu_shell_get_selected_item(shell) != nullptr ||
        (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0)
    {
        return FALSE;
    }
    const guint key = gdk_keyval_to_lower(event->keyval);
    if (gdk_keyval_to_unicode(key) == 0)
    {
        return FALSE;
    }
    GtkWidget* first = nullptr;
    int matches = 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* node = children; node != nullptr; node = node->next)
    {
        auto* item = static_cast<GtkWidget*>(node->data);
        if (!GTK_IS_MENU_ITEM(item) || !gtk_widget_get_visible(item) ||
            !gtk_widget_is_sensitive(item))
        {
            continue;
        }
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        if (label != nullptr && GTK_IS_LABEL(label) &&
            gdk_keyval_to_lower(gtk_label_get_mnemonic_keyval(GTK_LABEL(label))) == key)
        {
            first = first == nullptr ? item : first;
            ++matches;
        }
    }
    g_list_free(children);
    if (first == nullptr)
    {
        return FALSE;
    }
    if (matches > 1)
    {
        // With the first of them selected, the toolkit steps on to the next at the next key.
        gtk_menu_shell_select_item(shell, first);
        return TRUE;
    }
    return gtk_widget_mnemonic_activate(first, FALSE);
}

} // namespace

void ChooseItemsByLetter(wxMenu* menu)
{
    if (menu == nullptr || menu->m_menu == nullptr)
    {
        return;
    }
    g_signal_connect(menu->m_menu, "key-press-event", G_CALLBACK(OnOpenMenuKey), nullptr);
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        ChooseItemsByLetter(item->GetSubMenu());
    }
}

bool OpenFirstMenu(wxMenuBar* bar)
{
    if (bar == nullptr || !bar->IsShown())
    {
        return false;
    }
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        const wxMenu* menu = bar->GetMenu(i);
        if (menu != nullptr && menu->m_owner != nullptr && bar->IsEnabledTop(i) &&
            gtk_widget_get_visible(menu->m_owner))
        {
            return gtk_widget_mnemonic_activate(menu->m_owner, FALSE) != FALSE;
        }
    }
    return false;
}

} // namespace orlend::viewer
