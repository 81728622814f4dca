// Small routines the menus and the HUD share: the decide key, text alignment in fixed fields and the
// player-slot kind stepper.
#pragma once

// 1 when Enter, keypad Enter, or the keyboard key or controller-0 item of ATTACK1, ATTACK2, GUARD, BOOST,
// LOCK, SUPPORT, CALLSUPP or CALLSPEAR was pressed in this frame.
int AnyActionKeyPressed();
// Rewrite the text in place as width - 1 characters: right-aligned after blanks, or centred between
// blanks. A longer text is cut (on a character boundary). The buffer holds width bytes.
void RightJustify(char* text, short width);
void CenterInField(char* text, short width);
// Steps PlayerSlot::kind of the slot by the battle rule; step 0 only makes the kind valid for the rule.
void CycleSlotKind(short slot, short step);
