! zolfa.f90 -- the ZoLfA plotting library from Fortran: module zolfa.
!
! Every routine of zolfa.h has an interface here, one entry a routine (its
! head, then its declarations), bind(C) with the C types: double is
! real(c_double), int integer(c_int), long integer(c_long), long long
! integer(c_long_long), passed by value; pointers are the arguments the
! routine reads or writes. A routine with an int result is a function (its
! status: 0 or the number of the error raised), the others are subroutines.
! Dash patterns are integer(c_int) arrays ended by 0; where a routine
! takes one it may be left out (the current pattern is kept). The module
! itself is Fortran 2018 (optional arguments of bind(C) interfaces pass
! NULL); the programs that use it may be Fortran 2008.
!
! Seven routines are Fortran procedures over their bind(C) interface (named
! NAME_c), for what C does not have:
!   call stralf(text [, size, angle, status])   the text's length is passed
!       for it; size and angle left out are those last given to a text routine
!       of this module (stralf, defdrs, numrea, numint, numesp), at first the
!       data file's as built (0.5 and 0)
!   call funrea(f, xa, xb, density, style [, pattern])   f an ordinary
!       function of one real(c_double) argument
!   defdrs, numrea, numint, numesp   as in C; they keep the size and angle
!   status = defusc(name)   the name as a Fortran string (trailing blanks
!       dropped; blank: the terminal)
!
!   use zolfa
!   integer :: ierr
!   ierr = inizio()
!   ierr = grmov(20d0, 20d0)
!   ierr = grseg(200d0, 150d0)
!   call fine()
!
! Built with the library (libzolfa_fortran.a, its module file beside zolfa.h):
!   gfortran prog.f90 $(pkg-config --cflags --libs zolfa)
module zolfa
    use, intrinsic :: iso_c_binding, only: c_int, c_long, c_long_long, c_double, c_char, &
                                           c_signed_char, c_funptr, c_funloc, c_null_char
    implicit none
    private
    public :: inizio, pagina, canpag, fine, svuota, retpag, paglim
    public :: defpag, defgrl, defcen, defsch, deffat, defftx, deffty, defrot, defris, defdim, &
              defqlt, defbat, deferr, angoli, coord, schlim, defusc, defusc_c
    public :: grmov, grseg, grpun, grsim, grtrt, grtra, grmovr, grsegr, grpunr, grsimr, grtrtr, &
              grtrar, utmov, utseg, utpun, utsim, uttrt, uttra, utmovr, utsegr, utpunr, utsimr, &
              uttrtr, uttrar, grarea, utarea
    public :: grcoor, utcoor, grcur, utcur, grzoom, utzoom
    public :: grcer, utcer, grellisse, utellisse
    public :: ut_graf_scala, utlin, funrea, funrea_c, lgfmm, lgfmm_log, lgarrestr, lgarrestr_log
    public :: tacche, utasse, utasse_c, utcorn, utcorn_c, deftem, deftem_c, utgraf
    public :: lgfmin, lgfmax, lgfsum, lgfmed, gmsgra, gmsrad, gragms, radgms, gradi, radian, &
              angrid, lgsetb, lgclrb, lgstab
    public :: penna, defpen, defpns, deftrt, defsim, defpun, defcar, defmar, deftbo, deftbv
    public :: stralf, stralf_c, defdrs, defdrs_c, alfbet
    public :: numrea, numrea_c, numint, numint_c, numesp, numesp_c
    public :: errsta, numerr, ulterr
    public :: zolfa_function

    ! The function funrea plots.
    abstract interface
        function zolfa_function(x) result(y)
            import :: c_double
            real(c_double), intent(in) :: x
            real(c_double) :: y
        end function zolfa_function
    end interface

    ! The text size and angle last given through this module.
    real(c_double), save :: text_size = 0.5_c_double, text_angle = 0.0_c_double
    ! The function of the funrea in progress.
    procedure(zolfa_function), pointer, save :: plotted => null()

    interface
        ! Drawing run and pages.
        function inizio() bind(C, name='inizio'); import; &
            integer(c_int) :: inizio; end function
        subroutine pagina() bind(C, name='pagina'); import; &
            end subroutine
        subroutine canpag() bind(C, name='canpag'); import; &
            end subroutine
        subroutine fine() bind(C, name='fine'); import; &
            end subroutine
        subroutine svuota() bind(C, name='svuota'); import; &
            end subroutine
        subroutine retpag() bind(C, name='retpag'); import; &
            end subroutine
        subroutine paglim(width, height) bind(C, name='paglim'); import; &
            real(c_double), intent(out) :: width, height; end subroutine

        ! Page, window and device settings.
        function defpag(width, height) bind(C, name='defpag'); import; &
            real(c_double), value :: width, height; integer(c_int) :: defpag; end function
        subroutine defgrl(xmin, xmax, ymin, ymax) bind(C, name='defgrl'); import; &
            real(c_double), value :: xmin, xmax, ymin, ymax; end subroutine
        subroutine defcen(x, y) bind(C, name='defcen'); import; &
            real(c_double), value :: x, y; end subroutine
        subroutine defsch(x0, x1, y0, y1) bind(C, name='defsch'); import; &
            real(c_double), value :: x0, x1, y0, y1; end subroutine
        subroutine deffat(f) bind(C, name='deffat'); import; &
            real(c_double), value :: f; end subroutine
        subroutine defftx(f) bind(C, name='defftx'); import; &
            real(c_double), value :: f; end subroutine
        subroutine deffty(f) bind(C, name='deffty'); import; &
            real(c_double), value :: f; end subroutine
        subroutine defrot(angle) bind(C, name='defrot'); import; &
            real(c_double), value :: angle; end subroutine
        subroutine defris(r) bind(C, name='defris'); import; &
            integer(c_int), value :: r; end subroutine
        subroutine defdim(n) bind(C, name='defdim'); import; &
            integer(c_int), value :: n; end subroutine
        subroutine defqlt(q) bind(C, name='defqlt'); import; &
            integer(c_int), value :: q; end subroutine
        subroutine defbat(on) bind(C, name='defbat'); import; &
            integer(c_int), value :: on; end subroutine
        function defusc_c(name) bind(C, name='defusc'); import; &
            character(kind=c_char) :: name(*); integer(c_int) :: defusc_c; end function
        subroutine deferr(n, action, show, count) bind(C, name='deferr'); import; &
            integer(c_int), value :: n, action, show, count; end subroutine
        subroutine angoli(unit) bind(C, name='angoli'); import; &
            integer(c_int), value :: unit; end subroutine
        subroutine coord(type) bind(C, name='coord'); import; &
            integer(c_int), value :: type; end subroutine
        subroutine schlim(x0, x1, y0, y1) bind(C, name='schlim'); import; &
            real(c_double), intent(out) :: x0, x1, y0, y1; end subroutine

        ! Drawing primitives: gr* in graphic units, ut* in user units; *r relative.
        function grmov(x, y) bind(C, name='grmov'); import; &
            real(c_double), value :: x, y; integer(c_int) :: grmov; end function
        function grseg(x, y) bind(C, name='grseg'); import; &
            real(c_double), value :: x, y; integer(c_int) :: grseg; end function
        function grpun(x, y) bind(C, name='grpun'); import; &
            real(c_double), value :: x, y; integer(c_int) :: grpun; end function
        function grsim(x, y) bind(C, name='grsim'); import; &
            real(c_double), value :: x, y; integer(c_int) :: grsim; end function
        function grtrt(x, y) bind(C, name='grtrt'); import; &
            real(c_double), value :: x, y; integer(c_int) :: grtrt; end function
        function grtra(x, y, pattern) bind(C, name='grtra'); import; &
            real(c_double), value :: x, y; integer(c_int), intent(in), optional :: pattern(*); &
            integer(c_int) :: grtra; end function
        function grmovr(dx, dy) bind(C, name='grmovr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: grmovr; end function
        function grsegr(dx, dy) bind(C, name='grsegr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: grsegr; end function
        function grpunr(dx, dy) bind(C, name='grpunr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: grpunr; end function
        function grsimr(dx, dy) bind(C, name='grsimr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: grsimr; end function
        function grtrtr(dx, dy) bind(C, name='grtrtr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: grtrtr; end function
        function grtrar(dx, dy, pattern) bind(C, name='grtrar'); import; &
            real(c_double), value :: dx, dy; integer(c_int), intent(in), optional :: pattern(*); &
            integer(c_int) :: grtrar; end function
        function utmov(x, y) bind(C, name='utmov'); import; &
            real(c_double), value :: x, y; integer(c_int) :: utmov; end function
        function utseg(x, y) bind(C, name='utseg'); import; &
            real(c_double), value :: x, y; integer(c_int) :: utseg; end function
        function utpun(x, y) bind(C, name='utpun'); import; &
            real(c_double), value :: x, y; integer(c_int) :: utpun; end function
        function utsim(x, y) bind(C, name='utsim'); import; &
            real(c_double), value :: x, y; integer(c_int) :: utsim; end function
        function uttrt(x, y) bind(C, name='uttrt'); import; &
            real(c_double), value :: x, y; integer(c_int) :: uttrt; end function
        function uttra(x, y, pattern) bind(C, name='uttra'); import; &
            real(c_double), value :: x, y; integer(c_int), intent(in), optional :: pattern(*); &
            integer(c_int) :: uttra; end function
        function utmovr(dx, dy) bind(C, name='utmovr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: utmovr; end function
        function utsegr(dx, dy) bind(C, name='utsegr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: utsegr; end function
        function utpunr(dx, dy) bind(C, name='utpunr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: utpunr; end function
        function utsimr(dx, dy) bind(C, name='utsimr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: utsimr; end function
        function uttrtr(dx, dy) bind(C, name='uttrtr'); import; &
            real(c_double), value :: dx, dy; integer(c_int) :: uttrtr; end function
        function uttrar(dx, dy, pattern) bind(C, name='uttrar'); import; &
            real(c_double), value :: dx, dy; integer(c_int), intent(in), optional :: pattern(*); &
            integer(c_int) :: uttrar; end function
        function grarea(xmin, xmax, ymin, ymax) bind(C, name='grarea'); import; &
            real(c_double), value :: xmin, xmax, ymin, ymax; integer(c_int) :: grarea; end function
        function utarea(xmin, xmax, ymin, ymax) bind(C, name='utarea'); import; &
            real(c_double), value :: xmin, xmax, ymin, ymax; integer(c_int) :: utarea; end function

        ! Current point, cursor and zoom.
        subroutine grcoor(x, y, status) bind(C, name='grcoor'); import; &
            real(c_double), intent(out) :: x, y; integer(c_int), intent(out) :: status; end subroutine
        subroutine utcoor(x, y, status) bind(C, name='utcoor'); import; &
            real(c_double), intent(out) :: x, y; integer(c_int), intent(out) :: status; end subroutine
        subroutine grcur(x, y, key) bind(C, name='grcur'); import; &
            real(c_double), intent(out) :: x, y; character(kind=c_char), intent(out) :: key; end subroutine
        subroutine utcur(x, y, key) bind(C, name='utcur'); import; &
            real(c_double), intent(out) :: x, y; character(kind=c_char), intent(out) :: key; end subroutine
        subroutine grzoom(x1, x2, y1, y2, key) bind(C, name='grzoom'); import; &
            real(c_double), intent(out) :: x1, x2, y1, y2; character(kind=c_char), intent(out) :: key; &
            end subroutine
        subroutine utzoom(x1, x2, y1, y2, key) bind(C, name='utzoom'); import; &
            real(c_double), intent(out) :: x1, x2, y1, y2; character(kind=c_char), intent(out) :: key; &
            end subroutine

        ! Circles and ellipses around the current point.
        subroutine grcer(r, style, pattern) bind(C, name='grcer'); import; &
            real(c_double), value :: r; integer(c_int), value :: style; &
            integer(c_int), intent(in), optional :: pattern(*); end subroutine
        subroutine utcer(r, style, pattern) bind(C, name='utcer'); import; &
            real(c_double), value :: r; integer(c_int), value :: style; &
            integer(c_int), intent(in), optional :: pattern(*); end subroutine
        subroutine grellisse(a, e, phi, style, pattern) bind(C, name='grellisse'); import; &
            real(c_double), value :: a, e, phi; integer(c_int), value :: style; &
            integer(c_int), intent(in), optional :: pattern(*); end subroutine
        subroutine utellisse(a, e, phi, style, pattern) bind(C, name='utellisse'); import; &
            real(c_double), value :: a, e, phi; integer(c_int), value :: style; &
            integer(c_int), intent(in), optional :: pattern(*); end subroutine

        ! Data graphs, scaling and function plots.
        subroutine ut_graf_scala(x, y, n, scale) bind(C, name='ut_graf_scala'); import; &
            real(c_double), intent(in) :: x(*), y(*); integer(c_int), value :: n, scale; end subroutine
        subroutine utlin(x, y, n, style) bind(C, name='utlin'); import; &
            real(c_double), intent(in) :: x(*), y(*); integer(c_long), value :: n; &
            integer(c_int), value :: style; end subroutine
        subroutine funrea_c(f, xa, xb, density, style, pattern) bind(C, name='funrea'); import; &
            type(c_funptr), value :: f; real(c_double), value :: xa, xb; &
            integer(c_int), value :: density, style; integer(c_int), intent(in), optional :: pattern(*); &
            end subroutine
        subroutine lgfmm(a, n, min, max) bind(C, name='lgfmm'); import; &
            real(c_double), intent(in) :: a(*); integer(c_long), value :: n; &
            real(c_double), intent(out) :: min, max; end subroutine
        subroutine lgfmm_log(a, n, min, max) bind(C, name='lgfmm_log'); import; &
            real(c_double), intent(in) :: a(*); integer(c_long), value :: n; &
            real(c_double), intent(out) :: min, max; end subroutine
        function lgarrestr(lo, hi, rlo, rhi) bind(C, name='lgarrestr'); import; &
            real(c_double), value :: lo, hi; real(c_double), intent(inout) :: rlo, rhi; &
            integer(c_int) :: lgarrestr; end function
        function lgarrestr_log(lo, hi, rlo, rhi) bind(C, name='lgarrestr_log'); import; &
            real(c_double), value :: lo, hi; real(c_double), intent(inout) :: rlo, rhi; &
            integer(c_int) :: lgarrestr_log; end function

        ! Axes, frames and graphs of points; an axis is ichar('x') or ichar('y')
        ! (the procedures below take the letter).
        function tacche(lo, hi, n, kind, major, nmaj, minor, nmin) bind(C, name='tacche'); import; &
            real(c_double), intent(inout) :: lo, hi; integer(c_int), value :: n, kind; &
            real(c_double), intent(out) :: major(*); integer(c_int), intent(inout) :: nmaj; &
            real(c_double), intent(out), optional :: minor(*); &
            integer(c_int), intent(inout), optional :: nmin; integer(c_int) :: tacche; end function
        function utasse_c(axis, at, style, title) bind(C, name='utasse'); import; &
            integer(c_int), value :: axis; real(c_double), value :: at; integer(c_int), value :: style; &
            character(kind=c_char), intent(in) :: title(*); integer(c_int) :: utasse_c; end function
        function utcorn_c(style, grid, xtitle, ytitle) bind(C, name='utcorn'); import; &
            integer(c_int), value :: style, grid; &
            character(kind=c_char), intent(in) :: xtitle(*), ytitle(*); integer(c_int) :: utcorn_c; end function
        function deftem_c(axis, layout) bind(C, name='deftem'); import; &
            integer(c_int), value :: axis; character(kind=c_char), intent(in), optional :: layout(*); &
            integer(c_int) :: deftem_c; end function
        function utgraf(x, y, n, scale) bind(C, name='utgraf'); import; &
            real(c_double), intent(in) :: x(*), y(*); integer(c_long), value :: n; &
            integer(c_int), value :: scale; integer(c_int) :: utgraf; end function

        ! Numeric utilities.
        subroutine lgfmin(a, n, min) bind(C, name='lgfmin'); import; &
            real(c_double), intent(in) :: a(*); integer(c_long), value :: n; &
            real(c_double), intent(out) :: min; end subroutine
        subroutine lgfmax(a, n, max) bind(C, name='lgfmax'); import; &
            real(c_double), intent(in) :: a(*); integer(c_long), value :: n; &
            real(c_double), intent(out) :: max; end subroutine
        subroutine lgfsum(a, n, sum) bind(C, name='lgfsum'); import; &
            real(c_double), intent(in) :: a(*); integer(c_long), value :: n; &
            real(c_double), intent(out) :: sum; end subroutine
        subroutine lgfmed(a, n, mean) bind(C, name='lgfmed'); import; &
            real(c_double), intent(in) :: a(*); integer(c_long), value :: n; &
            real(c_double), intent(out) :: mean; end subroutine
        function gmsgra(deg, min, sec, csec) bind(C, name='gmsgra'); import; &
            integer(c_int), value :: deg, min, sec, csec; real(c_double) :: gmsgra; end function
        function gmsrad(deg, min, sec, csec) bind(C, name='gmsrad'); import; &
            integer(c_int), value :: deg, min, sec, csec; real(c_double) :: gmsrad; end function
        subroutine gragms(degrees, deg, min, sec, csec) bind(C, name='gragms'); import; &
            real(c_double), value :: degrees; integer(c_int), intent(out) :: deg, min, sec, csec; end subroutine
        subroutine radgms(radians, deg, min, sec, csec) bind(C, name='radgms'); import; &
            real(c_double), value :: radians; integer(c_int), intent(out) :: deg, min, sec, csec; end subroutine
        function gradi(radians) bind(C, name='gradi'); import; &
            real(c_double), value :: radians; real(c_double) :: gradi; end function
        function radian(degrees) bind(C, name='radian'); import; &
            real(c_double), value :: degrees; real(c_double) :: radian; end function
        function angrid(angle) bind(C, name='angrid'); import; &
            real(c_double), value :: angle; real(c_double) :: angrid; end function
        function lgsetb(flags, k) bind(C, name='lgsetb'); import; &
            integer(c_signed_char), intent(inout) :: flags(*); integer(c_long), value :: k; &
            integer(c_int) :: lgsetb; end function
        function lgclrb(flags, k) bind(C, name='lgclrb'); import; &
            integer(c_signed_char), intent(inout) :: flags(*); integer(c_long), value :: k; &
            integer(c_int) :: lgclrb; end function
        function lgstab(flags, k) bind(C, name='lgstab'); import; &
            integer(c_signed_char), intent(in) :: flags(*); integer(c_long), value :: k; &
            integer(c_int) :: lgstab; end function

        ! Pen, line, marker and text settings.
        subroutine penna(pen) bind(C, name='penna'); import; &
            integer(c_int), value :: pen; end subroutine
        subroutine defpen(pen, device) bind(C, name='defpen'); import; &
            integer(c_int), value :: pen, device; end subroutine
        subroutine defpns(pen) bind(C, name='defpns'); import; &
            integer(c_int), value :: pen; end subroutine
        function deftrt(pattern) bind(C, name='deftrt'); import; &
            integer(c_int), intent(in), optional :: pattern(*); integer(c_int) :: deftrt; end function
        subroutine defsim(symbol, size, angle) bind(C, name='defsim'); import; &
            integer(c_int), value :: symbol; real(c_double), value :: size, angle; end subroutine
        subroutine defpun(n, size, angle) bind(C, name='defpun'); import; &
            integer(c_int), value :: n; real(c_double), value :: size, angle; end subroutine
        subroutine defcar(pitch, line_pitch, ratio, slant) bind(C, name='defcar'); import; &
            integer(c_int), value :: pitch, line_pitch; real(c_double), value :: ratio, slant; end subroutine
        subroutine defmar(xmin, xmax, ymin, ymax) bind(C, name='defmar'); import; &
            real(c_double), value :: xmin, xmax, ymin, ymax; end subroutine
        subroutine deftbo(stops, n) bind(C, name='deftbo'); import; &
            real(c_double), intent(in), optional :: stops(*); integer(c_int), value :: n; end subroutine
        subroutine deftbv(stops, n) bind(C, name='deftbv'); import; &
            real(c_double), intent(in), optional :: stops(*); integer(c_int), value :: n; end subroutine

        ! Stroke text at the current point.
        function stralf_c(text, len, size, angle) bind(C, name='stralf'); import; &
            character(kind=c_char), intent(in) :: text(*); integer(c_int), value :: len; &
            real(c_double), value :: size, angle; integer(c_int) :: stralf_c; end function
        function defdrs_c(size, angle) bind(C, name='defdrs'); import; &
            real(c_double), value :: size, angle; integer(c_int) :: defdrs_c; end function
        subroutine alfbet(n) bind(C, name='alfbet'); import; &
            integer(c_int), value :: n; end subroutine

        ! Numbers at (x, y), graphic units.
        function numrea_c(just, n, len, x, y, value, size, angle) bind(C, name='numrea'); import; &
            integer(c_int), value :: just, n; integer(c_int), intent(out) :: len; &
            real(c_double), value :: x, y, value, size, angle; integer(c_int) :: numrea_c; end function
        function numint_c(just, value, len, x, y, size, angle) bind(C, name='numint'); import; &
            integer(c_int), value :: just; integer(c_long_long), value :: value; &
            integer(c_int), intent(out) :: len; real(c_double), value :: x, y, size, angle; &
            integer(c_int) :: numint_c; end function
        function numesp_c(just, base, exponent, len, x, y, size, angle) bind(C, name='numesp'); import; &
            integer(c_int), value :: just, base, exponent; integer(c_int), intent(out) :: len; &
            real(c_double), value :: x, y, size, angle; integer(c_int) :: numesp_c; end function

        ! Errors.
        subroutine errsta(reset) bind(C, name='errsta'); import; &
            integer(c_int), value :: reset; end subroutine
        function numerr(n) bind(C, name='numerr'); import; &
            integer(c_int), value :: n; integer(c_int) :: numerr; end function
        function ulterr() bind(C, name='ulterr'); import; &
            integer(c_int) :: ulterr; end function
    end interface

contains

    ! The output device: "-" or blank the terminal, else a file by its extension.
    function defusc(name) result(status)
        character(len=*), intent(in) :: name
        integer(c_int) :: status
        if (len_trim(name) == 0) then
            status = defusc_c("-" // c_null_char)
        else
            status = defusc_c(trim(name) // c_null_char)
        end if
    end function defusc

    ! Text at the current point; size and angle as last given when left out.
    subroutine stralf(text, size, angle, status)
        character(len=*), intent(in) :: text
        real(c_double), intent(in), optional :: size, angle
        integer(c_int), intent(out), optional :: status
        integer(c_int) :: s
        if (present(size)) text_size = size
        if (present(angle)) text_angle = angle
        s = stralf_c(text, int(len(text), c_int), text_size, text_angle)
        if (present(status)) status = s
    end subroutine stralf

    function defdrs(size, angle) result(status)
        real(c_double), intent(in) :: size, angle
        integer(c_int) :: status
        text_size = size
        text_angle = angle
        status = defdrs_c(size, angle)
    end function defdrs

    function numrea(just, n, len, x, y, value, size, angle) result(status)
        integer(c_int), intent(in) :: just, n
        integer(c_int), intent(out) :: len
        real(c_double), intent(in) :: x, y, value, size, angle
        integer(c_int) :: status
        text_size = size
        text_angle = angle
        status = numrea_c(just, n, len, x, y, value, size, angle)
    end function numrea

    function numint(just, value, len, x, y, size, angle) result(status)
        integer(c_int), intent(in) :: just
        integer(c_long_long), intent(in) :: value
        integer(c_int), intent(out) :: len
        real(c_double), intent(in) :: x, y, size, angle
        integer(c_int) :: status
        text_size = size
        text_angle = angle
        status = numint_c(just, value, len, x, y, size, angle)
    end function numint

    function numesp(just, base, exponent, len, x, y, size, angle) result(status)
        integer(c_int), intent(in) :: just, base, exponent
        integer(c_int), intent(out) :: len
        real(c_double), intent(in) :: x, y, size, angle
        integer(c_int) :: status
        text_size = size
        text_angle = angle
        status = numesp_c(just, base, exponent, len, x, y, size, angle)
    end function numesp

    ! One axis at the user value at of the other: axis 'x' or 'y'; a title
    ! left out or blank: none.
    function utasse(axis, at, style, title) result(status)
        character(len=1), intent(in) :: axis
        real(c_double), intent(in) :: at
        integer(c_int), intent(in) :: style
        character(len=*), intent(in), optional :: title
        integer(c_int) :: status
        if (present(title)) then
            status = utasse_c(int(ichar(axis), c_int), at, style, trim(title) // c_null_char)
        else
            status = utasse_c(int(ichar(axis), c_int), at, style, c_null_char)
        end if
    end function utasse

    ! The frame of the graphic area; titles left out or blank: none.
    function utcorn(style, grid, xtitle, ytitle) result(status)
        integer(c_int), intent(in) :: style, grid
        character(len=*), intent(in), optional :: xtitle, ytitle
        integer(c_int) :: status
        character(len=:), allocatable :: xt, yt
        xt = c_null_char
        yt = c_null_char
        if (present(xtitle)) xt = trim(xtitle) // c_null_char
        if (present(ytitle)) yt = trim(ytitle) // c_null_char
        status = utcorn_c(style, grid, xt, yt)
    end function utcorn

    ! A time axis with labels in layout; layout left out: numbers again.
    function deftem(axis, layout) result(status)
        character(len=1), intent(in) :: axis
        character(len=*), intent(in), optional :: layout
        integer(c_int) :: status
        if (present(layout)) then
            status = deftem_c(int(ichar(axis), c_int), trim(layout) // c_null_char)
        else
            status = deftem_c(int(ichar(axis), c_int))
        end if
    end function deftem

    ! The C function funrea calls: the Fortran function being plotted.
    function call_plotted(x) bind(C, name='') result(y)
        real(c_double), value :: x
        real(c_double) :: y
        y = plotted(x)
    end function call_plotted

    ! f plotted over [xa, xb]: funrea with an ordinary Fortran function.
    subroutine funrea(f, xa, xb, density, style, pattern)
        procedure(zolfa_function) :: f
        real(c_double), intent(in) :: xa, xb
        integer(c_int), intent(in) :: density, style
        integer(c_int), intent(in), optional :: pattern(*)
        procedure(zolfa_function), pointer :: outer
        outer => plotted                    ! a funrea inside f keeps the outer one
        plotted => f
        call funrea_c(c_funloc(call_plotted), xa, xb, density, style, pattern)
        plotted => outer
    end subroutine funrea

end module zolfa
