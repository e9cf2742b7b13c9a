// Objects as programs use them, past the plain cases: properties and their
// types, arrays as properties, ADDPROPERTY's forms, classes and DODEFAULT,
// and the Collection's keys, positions and errors.
#include "hostlang/tests/program_table.h"

namespace hostlang::testing
{
namespace
{

// Reading and setting properties, and what is refused.
const ProgramCase kProperties[] = {
    {"timer_properties_keep_their_types", "o = CREATEOBJECT('Timer')\no.Interval = 'x'\n", "", 9, 2},
    {"timer_enabled_is_logical", "o = CREATEOBJECT('Timer')\no.Enabled = 1\n", "", 9, 2},
    {"autoyield_is_logical", "_VFP.AutoYield = 1\n", "", 9, 1},
    {"assigning_an_unknown_property", "o = CREATEOBJECT('Custom')\no.nope = 1\n", "", 1734, 2},
    // The bare name of an array property reads its first element.
    {"array_property_read_whole_and_past_its_end",
     "o = CREATEOBJECT('Custom')\n=ADDPROPERTY(o, 'aL[2]')\n? o.aL\no.aL[3] = 1\n", ".F.\n", 1234, 4},
    {"a_scalar_property_with_a_subscript", "o = CREATEOBJECT('Custom')\n? o.Name[1]\n", "", 232, 2},
    {"assigning_a_scalar_property_with_a_subscript", "o = CREATEOBJECT('Custom')\no.Name[1] = 2\n", "", 232,
     2},
    {"assigning_an_unknown_array_property", "o = CREATEOBJECT('Custom')\no.nope[1] = 2\n", "", 1734, 2},
    {"calling_an_unknown_method", "o = CREATEOBJECT('Custom')\n? o.Nope()\n", "", 1734, 2},
    {"a_member_of_a_number", "x = 5\n? x.Name\n", "", 1924, 2},
    {"addproperty_bad_dimensions", "? ADDPROPERTY(CREATEOBJECT('Custom'), 'a(x)')\n", "", 11, 1},
    {"addproperty_zero_rows", "? ADDPROPERTY(CREATEOBJECT('Custom'), 'a(0)')\n", "", 11, 1},
    {"addproperty_bad_name", "? ADDPROPERTY(CREATEOBJECT('Custom'), '5a')\n", "", 11, 1},
    // Without a value an existing property keeps its own and a new one is .F.;
    // trailing blanks of the name do not count.
    {"addproperty_existing_and_new",
     "o = CREATEOBJECT('Custom')\n? ADDPROPERTY(o, 'nx  ', 3), TRANSFORM(o.nX)\n=ADDPROPERTY(o, 'nX')\n? "
     "TRANSFORM(o.nX)\n=ADDPROPERTY(o, 'nNew')\n? o.nNew\n",
     ".T. 3\n3\n.F.\n"},
    {"addproperty_method_without_a_name", "o = CREATEOBJECT('Custom')\n? o.AddProperty()\n", "", 11, 2},
    {"addproperty_method_with_four_arguments", "o = CREATEOBJECT('Custom')\n? o.AddProperty('a', 1, 1, 1)\n",
     "", 1230, 2},
    {"empty_has_no_addproperty_method", "o = CREATEOBJECT('Empty')\no.AddProperty('x')\n", "", 1734, 2},
    {"native_events_called_as_methods", "o = CREATEOBJECT('Custom')\n? o.Init(), o.Destroy()\n", ".T. .T.\n"},
    {"addproperty_name_with_an_underscore",
     "o = CREATEOBJECT('Custom')\n? ADDPROPERTY(o, '_x', 1), TRANSFORM(o._x)\n", ".T. 1\n"},
};
INSTANTIATE_TEST_SUITE_P(Properties, ProgramTable, ::testing::ValuesIn(kProperties), CaseName);

// Classes: what they derive from, DODEFAULT(), WITH.
const ProgramCase kClasses[] = {
    {"empty_cannot_be_subclassed", "o = CREATEOBJECT('K')\nDEFINE CLASS K AS Empty\nENDDEFINE\n", "", 1733,
     1},
    {"arguments_without_an_init", "o = CREATEOBJECT('Custom', 1)\n", "", 1238, 1},
    // DODEFAULT() in an override of a native method runs the native one; with
    // no parent method at all it gives .T.
    {"dodefault_reaches_a_native_method",
     "o = CREATEOBJECT('K')\n? o.Reset()\n? o.Go()\nDEFINE CLASS K AS Timer\nPROCEDURE Reset\n? 'mine', "
     "DODEFAULT()\nPROCEDURE Go\nRETURN DODEFAULT()\nENDDEFINE\n",
     "mine .T.\n.T.\n.T.\n"},
    {"dodefault_outside_a_method", "? DODEFAULT()\n", "", 10, 1},
    {"class_parentclass_and_name",
     "o = CREATEOBJECT('Child')\n? o.Class, o.ParentClass, o.Name, o.BaseClass\nDEFINE CLASS Mid AS "
     "Custom\nENDDEFINE\nDEFINE CLASS Child AS Mid\nENDDEFINE\n",
     "Child Mid Child Custom\n"},
    {"classes_that_derive_from_each_other",
     "o = CREATEOBJECT('Loop1')\nDEFINE CLASS Loop1 AS Loop2\nENDDEFINE\nDEFINE CLASS Loop2 AS "
     "Loop1\nENDDEFINE\n",
     "", 1733, 1},
    {"with_ends_when_an_error_leaves_it",
     "TRY\nWITH _SCREEN\nx = nope\nENDWITH\nCATCH\n? 'caught'\nENDTRY\n? .Name\n", "caught\n", 10, 8},
    {"with_of_a_non_object", "WITH 5\nENDWITH\n", "", 1924, 1},
};
INSTANTIATE_TEST_SUITE_P(Classes, ProgramTable, ::testing::ValuesIn(kClasses), CaseName);

// The Collection: keys, positions, FOR EACH, and the errors of each method.
const ProgramCase kCollections[] = {
    // Add(e, key, before) and Add(e, key, , after); GetKey of an unknown index is
    // "" and of an unknown key 0; Remove(-1) empties the collection.
    {"collection_keys_before_and_after",
     "c = CREATEOBJECT('Collection')\nc.Add('a', 'ka')\nc.Add('c', 'kc')\nc.Add('b', 'kb', 'kc')\nc.Add('d', "
     "'kd', , 'kc')\nFOR EACH x IN c\n?? x\nENDFOR\n? c.GetKey(9) == '', TRANSFORM(c.GetKey('zz')), "
     "c.Item('kb')\nc.Remove('kb')\n? TRANSFORM(c.Count), c.GetKey(2)\nc.Remove(-1)\n? TRANSFORM(c.Count)\n",
     "abcd\n.T. 0 b\n3 kc\n0\n"},
    {"collection_duplicate_key", "c = CREATEOBJECT('Collection')\nc.Add('a', 'k')\nc.Add('b', 'k')\n", "",
     2062, 3},
    {"collection_keyed_and_not", "c = CREATEOBJECT('Collection')\nc.Add('a', 'k')\nc.Add('b')\n", "", 11, 3},
    {"collection_index_past_the_end", "c = CREATEOBJECT('Collection')\nc.Add('a')\n? c.Item(2)\n", "", 2061,
     3},
    {"collection_unknown_key", "c = CREATEOBJECT('Collection')\nc.Add('a')\n? c.Item('x')\n", "", 2061, 3},
    {"collection_empty_key", "c = CREATEOBJECT('Collection')\nc.Add('a', '')\n", "", 11, 2},
    {"collection_add_nothing", "c = CREATEOBJECT('Collection')\nc.Add()\n", "", 11, 2},
    {"collection_index_of_a_logical", "c = CREATEOBJECT('Collection')\nc.Add('a')\n? c.Item(.T.)\n", "", 11,
     3},
    {"collection_item_without_an_argument", "c = CREATEOBJECT('Collection')\n? c.Item()\n", "", 11, 2},
    {"collection_remove_without_an_argument", "c = CREATEOBJECT('Collection')\n? c.Remove()\n", "", 11, 2},
    {"collection_getkey_without_an_argument", "c = CREATEOBJECT('Collection')\n? c.GetKey()\n", "", 11, 2},
    {"collection_getkey_of_a_logical", "c = CREATEOBJECT('Collection')\n? c.GetKey(.T.)\n", "", 11, 2},
    {"collection_getkey_without_keys", "c = CREATEOBJECT('Collection')\nc.Add('a')\n? c.GetKey(1) == ''\n",
     ".T.\n"},
    {"for_each_over_a_non_collection", "x = 5\nFOR EACH v IN x\nENDFOR\n", "", 9, 2},
    {"for_each_over_an_array_property",
     "o = CREATEOBJECT('Custom')\n=ADDPROPERTY(o, 'aL[3]', 'v')\nFOR EACH x IN o.aL\n?? x\nENDFOR\n",
     "vvv\n"},
    {"for_each_returns_from_its_routine",
     "? F()\nFUNCTION F\nc = CREATEOBJECT('Collection')\nc.Add('a')\nc.Add('b')\nFOR EACH x IN c\nRETURN "
     "x\nENDFOR\n",
     "a\n"},
    {"collection_members_beside_count",
     "c = CREATEOBJECT('Collection')\n? c.Name, _VFP.Caption\n? c.Nope()\n",
     "Collection Microsoft Visual FoxPro\n", 1734, 3},
    {"collection_keysort", "c = CREATEOBJECT('Collection')\n? TRANSFORM(c.KeySort)\n", "0\n"},
};
INSTANTIATE_TEST_SUITE_P(Collections, ProgramTable, ::testing::ValuesIn(kCollections), CaseName);

} // namespace
} // namespace hostlang::testing
