/*
 * Registers the item component and exposes its kind and name.
 */
#include "game/chores/framework/Item.h"

ENG_REGISTER(Item);

void Item::Reflect(eng::TypeBuilder<Item>& b) { b.Field("ItemType", &Item::ItemType).Field("Name", &Item::Name); }
