/*
 * Compares a program's screen with a place, an exact match counting as a fit, and words the
 * refusal; the hint must not be null.
 */
#include "pc/shown_program.h"

namespace pc {

bool Fits(const ShownProgram& program, int columns, int rows) {
    return columns >= program.columns && rows >= program.rows;
}

std::string CannotShowReason(const ShownProgram& program, std::string_view base) {
    std::string reason(base);
    if (*program.cannotShowHint != '\0') {
        reason = reason + " (" + program.cannotShowHint + ")";
    }
    return reason;
}

}  // namespace pc
