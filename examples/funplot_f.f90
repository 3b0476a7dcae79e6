! funplot_f.f90 -- funplot.c in Fortran 2008, through the module zolfa: a
! function plot with axes, the library's frame, ticks, labels and titles.
!
! A damped oscillation y = e^(-t/4) cos 2t over 0 <= t <= 10 (in units of
! 10^-3 s), drawn with funrea, with its envelope +-e^(-t/4) dashed; the frame
! of the area with its ticks, labels and titles (utcorn), the unit of t
! written with a raised exponent, and the t axis at y = 0 across it (utasse:
! its line and ticks, no labels). The same calls as the C program, so the
! same picture, byte for byte.
!
!   funplot_f [-b]     -b: batch mode, no pauses
!
! The functions plotted: module procedures, so that funrea can be handed
! them without a trampoline on the stack.
module funplot_functions
    use, intrinsic :: iso_c_binding, only: c_double
    implicit none
contains

    real(c_double) function damped(t)
        real(c_double), intent(in) :: t
        damped = exp(-t / 4) * cos(2 * t)
    end function damped

    real(c_double) function envelope(t)
        real(c_double), intent(in) :: t
        envelope = exp(-t / 4)
    end function envelope

    real(c_double) function negative(t)
        real(c_double), intent(in) :: t
        negative = -exp(-t / 4)
    end function negative

end module funplot_functions

program funplot_f
    use, intrinsic :: iso_c_binding, only: c_int, c_double
    use zolfa
    use funplot_functions
    implicit none
    real(c_double), parameter :: AX0 = 40, AX1 = 240, AY0 = 40, AY1 = 170   ! the graphic area, mm
    real(c_double), parameter :: T1 = 10, Y0 = -1.2_c_double, Y1 = 1.2_c_double
    real(c_double), parameter :: ZERO = 0
    integer(c_int), parameter :: dashes(3) = [2, -1, 0]
    character(len=8) :: arg
    integer(c_int) :: ierr

    call get_command_argument(1, arg)
    if (inizio() /= 0) stop 1
    if (arg == '-b') call defbat(1_c_int)
    ierr = grmov(AX0, 182.0_c_double)
    call stralf('y = e' // achar(2) // '-t/4' // achar(7) // ' cos 2t', 0.5_c_double, ZERO)

    ierr = grarea(AX0, AX1, AY0, AY1)
    call coord(1_c_int)
    ierr = utarea(ZERO, T1, Y0, Y1)
    ! ticks, labels, titles: bottom and left
    ierr = utcorn(0_c_int, 0_c_int, 't / 10' // achar(2) // '-3' // achar(7) // ' s', 'y')
    ierr = utasse('x', ZERO, 2_c_int + 8_c_int)                 ! the t axis at y = 0: ticks both ways
    call funrea(envelope, ZERO, T1, 8_c_int, -1_c_int, dashes)   ! dashed envelope, both signs
    call funrea(negative, ZERO, T1, 8_c_int, -1_c_int, dashes)
    call funrea(damped, ZERO, T1, 15_c_int, 0_c_int)             ! the curve, at a fine step

    ierr = grmov(ZERO, 1.0_c_double)        ! the pause's prompt goes bottom left
    call fine()

end program funplot_f
