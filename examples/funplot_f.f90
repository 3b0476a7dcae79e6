! funplot_f.f90 -- funplot.c in Fortran 2008, through the module zolfa: a
! function plot with axes, ticks and numbered labels.
!
! A damped oscillation y = e^(-t/4) cos 2t over 0 <= t <= 10 (in units of
! 10^-3 s), drawn with funrea, with its envelope +-e^(-t/4) dashed; an x axis
! with a tick and a label (numrea) every unit, a y axis every 0.5, the unit
! of t written with a raised exponent (numesp). The same calls as the C
! program, so the same picture, byte for byte.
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
    real(c_double), parameter :: TICK = 2, LSIZE = 0.3_c_double, ZERO = 0
    integer(c_int), parameter :: dashes(3) = [2, -1, 0]
    character(len=8) :: arg
    integer(c_int) :: ierr

    call get_command_argument(1, arg)
    if (inizio() /= 0) stop 1
    if (arg == '-b') call defbat(1_c_int)
    call text(AX0, 182.0_c_double, 0.5_c_double, 'y = e' // achar(2) // '-t/4' // achar(7) // ' cos 2t')

    ierr = grarea(AX0, AX1, AY0, AY1)
    call coord(1_c_int)
    ierr = utarea(ZERO, T1, Y0, Y1)
    call axes()
    call funrea(envelope, ZERO, T1, 8_c_int, -1_c_int, dashes)   ! dashed envelope, both signs
    call funrea(negative, ZERO, T1, 8_c_int, -1_c_int, dashes)
    call funrea(damped, ZERO, T1, 15_c_int, 0_c_int)             ! the curve, at a fine step

    ierr = grmov(ZERO, 1.0_c_double)        ! the pause's prompt goes bottom left
    call fine()

contains

    ! Graphic position of a user point (the area and window are fixed here).
    real(c_double) function gx(t)
        real(c_double), intent(in) :: t
        gx = AX0 + t / T1 * (AX1 - AX0)
    end function gx

    real(c_double) function gy(y)
        real(c_double), intent(in) :: y
        gy = AY0 + (y - Y0) / (Y1 - Y0) * (AY1 - AY0)
    end function gy

    subroutine text(x, y, size, s)
        real(c_double), intent(in) :: x, y, size
        character(len=*), intent(in) :: s
        ierr = grmov(x, y)
        call stralf(s, size, ZERO)
    end subroutine text

    subroutine axes()
        integer(c_int) :: k, len
        real(c_double) :: y
        ! frame of the area
        ierr = grmov(AX0, AY0)
        ierr = grseg(AX1, AY0)
        ierr = grseg(AX1, AY1)
        ierr = grseg(AX0, AY1)
        ierr = grseg(AX0, AY0)
        ! the t axis at y = 0, ticks and labels below it
        ierr = utmov(ZERO, ZERO)
        ierr = utseg(T1, ZERO)
        do k = 0, 10
            ierr = grmov(gx(real(k, c_double)), gy(ZERO) - TICK)
            ierr = grseg(gx(real(k, c_double)), gy(ZERO) + TICK)
            ierr = grmov(gx(real(k, c_double)), AY0)             ! and on the lower edge, labelled
            ierr = grseg(gx(real(k, c_double)), AY0 + TICK)
            ierr = numrea(0_c_int, 0_c_int, len, gx(real(k, c_double)), AY0 - 8, real(k, c_double), LSIZE, ZERO)
        end do
        ! the y axis along the left edge, a label every 0.5
        do k = -2, 2
            y = k * 0.5_c_double
            ierr = grmov(AX0, gy(y))
            ierr = grseg(AX0 + TICK, gy(y))
            ierr = numrea(-1_c_int, 1_c_int, len, AX0 - 3, gy(y) - 1.2_c_double, y, LSIZE, ZERO)
        end do
        ! axis titles: "t / 10^-3 s" with the exponent raised
        call text(AX1 - 34, AY0 - 17, LSIZE, 't /')
        ierr = numesp(1_c_int, 10_c_int, -3_c_int, len, AX1 - 25, AY0 - 17, LSIZE, ZERO)
        call text(AX1 - 14, AY0 - 17, LSIZE, 's')
        call text(AX0 - 4, AY1 + 5, LSIZE, 'y')
    end subroutine axes

end program funplot_f
