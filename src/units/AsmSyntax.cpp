/*
 * Classifies each byte of an assembler source line for highlighting. Four space-separated word
 * lists fill one lookup table, built on first use and keyed by lower-case word. WordStyle lowers a
 * word into a fixed buffer and looks it up. StyleLine scans a line left to right, marking
 * comments, strings, numbers and words, and promotes names to labels from what surrounds them. The
 * only state carried between lines is an open COMMENT block, encoded as 256 plus its delimiter
 * byte, so lines must be styled in order, each starting in the state the previous one returned.
 */
#include "units/AsmSyntax.h"

#include <array>
#include <string_view>
#include <unordered_map>

namespace AsmSyntax {

namespace {

// 8086 to Pentium, with the prefixes and the conditional forms spelled out.
constexpr const char* kInstructions =
    "aaa aad aam aas adc add and arpl bound bsf bsr bswap bt btc btr bts call cbw cdq clc cld "
    "cli clts cmc cmp cmps cmpsb cmpsd cmpsw cmpxchg cmpxchg8b cpuid cwd cwde daa das dec div "
    "enter esc hlt idiv imul in inc ins insb insd insw int into invd invlpg iret iretd iretw ja "
    "jae jb jbe jc jcxz je jecxz jg jge jl jle jmp jna jnae jnb jnbe jnc jne jng jnge jnl jnle "
    "jno jnp jns jnz jo jp jpe jpo js jz lahf lar lds lea leave leaved leavew les lfs lgdt lgs "
    "lidt lldt lmsw lock lods lodsb lodsd lodsw loop loopd loope looped loopew loopne loopned "
    "loopnew loopnz loopnzd loopnzw loopw loopz loopzd loopzw lsl lss ltr mov movs movsb movsd "
    "movsw movsx movzx mul neg nop not or out outs outsb outsd outsw pop popa popad popaw popf "
    "popfd popfw push pusha pushad pushaw pushf pushfd pushfw rcl rcr rdmsr rdtsc rep repe "
    "repne repnz repz ret retf retn rol ror rsm sahf sal sar sbb scas scasb scasd scasw seta "
    "setae setb setbe setc sete setg setge setl setle setna setnae setnb setnbe setnc setne "
    "setng setnge setnl setnle setno setnp setns setnz seto setp setpe setpo sets setz sgdt shl "
    "shld shr shrd sidt sldt smsw stc std sti stos stosb stosd stosw str sub test verr verw wait "
    "wbinvd wrmsr xadd xchg xlat xlatb xor "
    // The numeric coprocessor, 8087 to the Pentium's.
    "f2xm1 fabs fadd faddp fbld fbstp fchs fclex fcom fcomp fcompp fcos fdecstp fdisi fdiv "
    "fdivp fdivr fdivrp feni ffree fiadd ficom ficomp fidiv fidivr fild fimul fincstp finit fist "
    "fistp fisub fisubr fld fld1 fldcw fldenv fldenvd fldenvw fldl2e fldl2t fldlg2 fldln2 fldpi "
    "fldz fmul fmulp fnclex fndisi fneni fninit fnop fnsave fnsaved fnsavew fnstcw fnstenv "
    "fnstenvd fnstenvw fnstsw fpatan fprem fprem1 fptan frndint frstor frstord frstorw fsave "
    "fsaved fsavew fscale fsetpm fsin fsincos fsqrt fst fstcw fstenv fstenvd fstenvw fstp fstsw "
    "fsub fsubp fsubr fsubrp ftst fucom fucomp fucompp fwait fxam fxch fxtract fyl2x fyl2xp1 "
    // MMX.
    "emms movd movq packssdw packsswb packuswb paddb paddd paddsb paddsw paddusb paddusw paddw "
    "pand pandn pcmpeqb pcmpeqd pcmpeqw pcmpgtb pcmpgtd pcmpgtw pmaddwd pmulhw pmullw por pslld "
    "psllq psllw psrad psraw psrld psrlq psrlw psubb psubd psubsb psubsw psubusb psubusw psubw "
    "punpckhbw punpckhdq punpckhwd punpcklbw punpckldq punpcklwd pxor";

constexpr const char* kRegisters =
    "al ah ax eax bl bh bx ebx cl ch cx ecx dl dh dx edx si esi di edi bp ebp sp esp cs ds es "
    "ss fs gs cr0 cr2 cr3 cr4 dr0 dr1 dr2 dr3 dr6 dr7 tr3 tr4 tr5 tr6 tr7 st mm0 mm1 mm2 mm3 "
    "mm4 mm5 mm6 mm7";

// MASM mode and Ideal mode, the dotted forms and the listing controls.
constexpr const char* kDirectives =
    ".186 .286 .286c .286p .287 .386 .386c .386p .387 .486 .486c .486p .487 .586 .586c .586p "
    ".587 .8086 .8087 .alpha .code .const .cref .data .data? .err .err1 .err2 .errb .errdef "
    ".errdif .errdifi .erre .erridn .erridni .errnb .errndef .errnz .exit .fardata .fardata? "
    ".lall .lfcond .list .model .msfloat .radix .sall .seq .sfcond .stack .startup .tfcond "
    ".xall .xcref .xlist "
    "%bin %conds %cref %crefall %crefref %crefuref %ctls %depth %incl %linum %list %macs "
    "%newpage %noconds %nocref %noctls %noincl %nolist %nomacs %nosyms %notrunc %out %pagesize "
    "%pcnt %poplctl %pushlctl %subttl %syms %tabsize %text %title %trunc "
    "align alias arg assume catstr codeseg comm comment const dataseg db dd df display dosseg "
    "dp dq dt dw else elseif elseif1 elseif2 elseifb elseifdef elseifdif elseifdifi elseife "
    "elseifidn elseifidni elseifnb elseifndef emul end endif endm endp ends enum equ err errif "
    "errif1 errif2 errifb errifdef errifdif errifdifi errife errifidn errifidni errifnb "
    "errifndef even evendata exitcode exitm extern extrn fardata fastimul fliptype global group "
    "ideal if if1 if2 ifb ifdef ifdif ifdifi ife ifidn ifidni ifnb ifndef include includelib "
    "instr irp irpc jumps label largestack local locals macro masm masm51 model multerrs name "
    "noemul nojumps nolocals nomasm51 nomulterrs nosmart nowarn org p186 p286 p286n p286p p287 "
    "p386 p386n p386p p387 p486 p486n p586 p586n p587 p8086 p8087 pno87 popstate proc procdesc "
    "proctype public publicdll purge pushstate quirks radix record rept segment sizestr "
    "smallstack smart stack startupcode struc struct substr table tblinit tblinst textequ title "
    "typedef udataseg ufardata union uses version warn while";

// Expression operators, type and distance names, and the words that follow
// MODEL, SEGMENT and PROC.
constexpr const char* kOperators =
    "offset ptr seg short near far byte word dword fword pword qword tbyte type this high low "
    "highword lowword length size width mask symtype mod eq ne lt le gt ge sizeof unknown "
    "large small tiny compact medium huge tchuge flat tpascal use16 use32 para page public "
    "private common memory at nothing c pascal basic fortran prolog cpp stdcall syscall "
    "nolanguage near16 near32 far16 far32 dup ? $";

using WordTable = std::unordered_map<std::string_view, Style>;

// Walks the list one word at a time; the views point into string literals, which live for the
// whole program, so the table's keys stay valid.
void AddWords(WordTable& table, std::string_view words, Style style) {
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        // The first list a word is in wins: "and" is an instruction before an operator.
        if (!word.empty()) table.emplace(word, style);
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
}

const WordTable& Words() {
    // Built on the first call and shared by every later lookup.
    static const WordTable table = [] {
        WordTable t;
        // The order of these calls sets priority, since emplace never overwrites: "public" is
        // listed among both directives and operators and stays a Directive.
        AddWords(t, kInstructions, Instruction);
        AddWords(t, kRegisters, Register);
        AddWords(t, kDirectives, Directive);
        AddWords(t, kOperators, Operator);
        return t;
    }();
    return table;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsHexDigit(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
// A word may begin with '%' or '.', so %LIST and .MODEL are looked up whole, but neither character
// continues a word once started.
bool IsWordStart(char c) {
    return IsLetter(c) || c == '_' || c == '@' || c == '$' || c == '?' || c == '%' || c == '.';
}
bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '@' || c == '$' || c == '?';
}
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// False on empty text, so an empty part never passes: "1.5e" is not a number because its exponent
// is empty.
bool AllOf(QByteArrayView text, bool (*test)(char)) {
    for (char c : text) {
        if (!test(c)) return false;
    }
    return !text.isEmpty();
}

// A number as the assembler reads it: decimal digits; hex, binary, octal or
// decimal with the radix letter at the end; a real with a point and an
// optional exponent; an encoded real ending in R.
bool IsNumber(QByteArrayView text) {
    // A leading digit is required, so FFh is not a number and is left to the word rules, while
    // 0FFh is.
    if (text.isEmpty() || !IsDigit(text.front())) return false;
    const qsizetype point = text.indexOf('.');
    // With a point the text is a real: integer digits, an optional fraction and an optional signed
    // exponent; "1.5e-3" splits into "1", "5" and "3".
    if (point >= 0) {
        QByteArrayView fraction = text.sliced(point + 1);
        const qsizetype e =
            fraction.indexOf('e') >= 0 ? fraction.indexOf('e') : fraction.indexOf('E');
        if (e >= 0) {
            QByteArrayView exponent = fraction.sliced(e + 1);
            if (!exponent.isEmpty() && (exponent.front() == '+' || exponent.front() == '-'))
                exponent = exponent.sliced(1);
            if (!AllOf(exponent, IsDigit)) return false;
            fraction = fraction.first(e);
        }
        // The fraction may be empty, as in "1.", but the integer part must be digits.
        return AllOf(text.first(point), IsDigit) &&
               (fraction.isEmpty() || AllOf(fraction, IsDigit));
    }
    // Everything but the last byte, which is tested as the radix letter.
    const QByteArrayView body = text.first(text.size() - 1);
    switch (Lower(text.back())) {
        case 'h':
        case 'r':
            return AllOf(body, IsHexDigit);
        case 'b':
        case 'y':
            // A body that fails falls through rather than failing: "12b" is not binary but passes
            // below, since all of it is hex digits.
            if (AllOf(body, [](char c) { return c == '0' || c == '1'; })) return true;
            break;
        case 'o':
        case 'q':
            return AllOf(body, [](char c) { return c >= '0' && c <= '7'; });
        case 'd':
        case 't':
            // Likewise "12Ad" fails as decimal and passes as hex digits below.
            if (AllOf(body, IsDigit)) return true;
            break;
        default:
            break;
    }
    // Under RADIX 16 a number needs no letter at its end.
    return AllOf(text, IsHexDigit);
}

// Compares against a pattern that is already lower case, lowering only the word; the size check
// comes first, so "procs" never matches "proc".
bool Is(QByteArrayView word, std::string_view lowered) {
    if (word.size() != static_cast<qsizetype>(lowered.size())) return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (Lower(word[i]) != lowered[static_cast<std::size_t>(i)]) return false;
    }
    return true;
}

// Directives whose name stands before them in MASM mode and after them in Ideal mode.
bool NamesALabel(QByteArrayView word) {
    for (std::string_view d : {"proc", "endp", "segment", "ends", "struc", "struct", "union",
                               "macro", "label", "group", "record", "enum", "table"}) {
        if (Is(word, d)) return true;
    }
    return false;
}

// styles must hold at least `to` bytes.
void Fill(char* styles, qsizetype from, qsizetype to, Style style) {
    for (qsizetype i = from; i < to; ++i) styles[i] = style;
}

}  // namespace

std::vector<std::pair<std::string_view, Style>> KnownWords() {
    // Copies each pair out of the table, in the hash table's iteration order, not sorted.
    return {Words().begin(), Words().end()};
}

Style WordStyle(QByteArrayView word) {
    // A word longer than 32 bytes cannot be in the table and gives Default; a shorter one is
    // lowered into this buffer so the key matches the lower-case table.
    std::array<char, 32> lowered{};
    if (word.isEmpty() || word.size() > static_cast<qsizetype>(lowered.size())) return Default;
    for (qsizetype i = 0; i < word.size(); ++i)
        lowered[static_cast<std::size_t>(i)] = Lower(word[i]);
    const auto it =
        Words().find(std::string_view(lowered.data(), static_cast<std::size_t>(word.size())));
    return it == Words().end() ? Default : it->second;
}

LineState StyleLine(QByteArrayView line, LineState state, char* styles) {
    const qsizetype n = line.size();
    Fill(styles, 0, n, Default);
    // A state of 256 or more means a COMMENT block is still open; subtracting 256 gives its
    // delimiter byte.
    if (state >= 256) {
        // Inside a COMMENT block: the line holding the delimiter ends it, all of it comment.
        Fill(styles, 0, n, Comment);
        return line.indexOf(static_cast<char>(state - 256)) >= 0 ? 0 : state;
    }
    qsizetype i = 0;
    // Numbers count as words here too.
    int words = 0;              // words seen on this line so far
    qsizetype firstStart = -1;  // the first word, while it may still turn out a label
    qsizetype firstLength = 0;
    bool nameFollows = false;  // an Ideal-mode PROC, SEGMENT ... stands first: a name comes next
    while (i < n) {
        const char c = line[i];
        // A semicolon reached here lies outside any string, since the string branch steps over its
        // quoted bytes.
        if (c == ';') {
            Fill(styles, i, n, Comment);
            break;
        }
        if (c == '\'' || c == '"') {
            // A quote that is never closed runs to the end of the line, all of it String.
            qsizetype j = i + 1;
            while (j < n) {
                if (line[j] == c) {
                    // A doubled quote stands for itself inside the string.
                    if (j + 1 < n && line[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            Fill(styles, i, j, String);
            i = j;
            continue;
        }
        if (IsDigit(c)) {
            qsizetype j = i;
            // Takes word characters and points, so "0FFh" and "1.5" are scanned as one token;
            // IsNumber then decides whether it is styled Number, and a token that fails stays
            // Default but still counts as a word.
            while (j < n && (IsWordChar(line[j]) || line[j] == '.')) {
                // An exponent's sign belongs to the number.
                if ((line[j] == 'e' || line[j] == 'E') && j + 1 < n &&
                    (line[j + 1] == '+' || line[j + 1] == '-') &&
                    line.sliced(i, j - i).contains('.')) {
                    // In "1.5e+3" the '+' is taken here, since it is not a word character and
                    // would otherwise end the token; without a point, as in "2e+3", the sign ends
                    // it.
                    ++j;
                }
                ++j;
            }
            if (IsNumber(line.sliced(i, j - i))) Fill(styles, i, j, Number);
            i = j;
            ++words;
            continue;
        }
        if (IsWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsWordChar(line[j])) ++j;
            const QByteArrayView word = line.sliced(i, j - i);
            Style style = WordStyle(word);
            // COMMENT itself is styled as a directive; with nothing after it on the line, no block
            // opens and the state returned is 0.
            if (style == Directive && Is(word, "comment")) {
                Fill(styles, i, j, Directive);
                qsizetype k = j;
                while (k < n && IsBlank(line[k])) ++k;
                if (k == n) return 0;
                // The first character after COMMENT opens the block; its next
                // appearance closes it, with the rest of that line.
                Fill(styles, k, n, Comment);
                const char delimiter = line[k];
                // A delimiter that appears again on the same line closes the block at once:
                // "COMMENT * note *" returns 0, while "COMMENT * note" returns 256 plus the byte
                // value of '*'.
                if (line.sliced(k + 1).indexOf(delimiter) >= 0) return 0;
                return 256 + static_cast<unsigned char>(delimiter);
            }
            qsizetype after = j;
            while (after < n && IsBlank(line[after])) ++after;
            // A plain name followed by a colon, or coming right after an Ideal-mode PROC and the
            // like, is a label; a plain first word is only remembered, until the next word shows
            // whether it names something.
            if (style == Default) {
                if ((after < n && line[after] == ':') || nameFollows) {
                    style = Label;
                } else if (words == 0) {
                    firstStart = i;
                    firstLength = j - i;
                }
            } else if (words == 1 && firstStart >= 0 && style == Directive) {
                // "name PROC", "msg DB ...", "x EQU 5": the first word names something.
                Fill(styles, firstStart, firstStart + firstLength, Label);
            }
            // True only when the line's first word is one of those directives, as in Ideal "PROC
            // name"; the next word styled here recomputes it as false, so only that word can
            // become a Label this way.
            nameFollows = words == 0 && style == Directive && NamesALabel(word);
            Fill(styles, i, j, style);
            i = j;
            ++words;
            continue;
        }
        // In "x = 5" the first word is promoted to a Label, as with EQU.
        if (c == '=' && words == 1 && firstStart >= 0) {
            Fill(styles, firstStart, firstStart + firstLength, Label);
        }
        // Any other byte, such as a blank, a comma or a bracket, keeps Default and is stepped
        // over.
        ++i;
    }
    // A line that ends outside a COMMENT block leaves nothing open for the next one.
    return 0;
}

}  // namespace AsmSyntax
