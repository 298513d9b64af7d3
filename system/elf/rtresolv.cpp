// _rtresolv: where an unbound PLT entry leads, with r11 = 4 * the entry's number and
// r12 = the object's handle. The call's argument registers, the condition register and
// the return address are kept across the look-up, so the call goes on as if made directly.
// It is machine code of its own: it runs between a call and its callee.
__asm__(R"(
	.pushsection .text
	.align 2
	.globl _rtresolv
	.hidden _rtresolv
	.type _rtresolv, @function
_rtresolv:
	stwu 1,-112(1)
	mflr 0
	stw 0,116(1)
	stw 3,8(1)
	stw 4,12(1)
	stw 5,16(1)
	stw 6,20(1)
	stw 7,24(1)
	stw 8,28(1)
	stw 9,32(1)
	stw 10,36(1)
	stfd 1,40(1)
	stfd 2,48(1)
	stfd 3,56(1)
	stfd 4,64(1)
	stfd 5,72(1)
	stfd 6,80(1)
	stfd 7,88(1)
	stfd 8,96(1)
	mfcr 0
	stw 0,104(1)
	mr 3,11
	mr 4,12
	bl RuntimeResolve@local
	mtctr 3
	lwz 0,104(1)
	mtcrf 0xff,0
	lwz 3,8(1)
	lwz 4,12(1)
	lwz 5,16(1)
	lwz 6,20(1)
	lwz 7,24(1)
	lwz 8,28(1)
	lwz 9,32(1)
	lwz 10,36(1)
	lfd 1,40(1)
	lfd 2,48(1)
	lfd 3,56(1)
	lfd 4,64(1)
	lfd 5,72(1)
	lfd 6,80(1)
	lfd 7,88(1)
	lfd 8,96(1)
	lwz 0,116(1)
	mtlr 0
	addi 1,1,112
	bctr
	.size _rtresolv, .-_rtresolv
	.popsection
)");
