| Bcc.W and DBcc for every condition under CCR values that tell them apart (Z alone,
| C alone, both, N and V apart and together): a not-taken Bcc and a DBcc whose
| condition holds (it falls through without counting) set their byte with ST.
| state: A0=31000000
| expect: MEM:31000000=00FF00FF00FF00FF00FF00FF00FFFF00 MEM:31000010=00FFFF0000FF00FF00FFFF00FF00FF00 MEM:31000020=00FF00FF00FF00FF00FFFF00FF00FF00 MEM:31000030=00FF00FF00FFFF0000FF00FF00FF00FF
| expect: MEM:31000040=FF00FF00FF0000FF00FF00FFFF0000FF MEM:31000050=FF00FF0000FF00FF00FFFF00FF0000FF MEM:31000060=00FFFF0000FFFF0000FFFF00FF00FF00 MEM:31000070=FF00FF0000FFFF00FF0000FF00FF
| expect: MEM:31000080=FF00FF00FF00FF00FF00FF00FF0000FF MEM:31000090=FF0000FFFF00FF00FF0000FF00FF00FF MEM:310000A0=FF00FF00FF00FF00FF0000FF00FF00FF MEM:310000B0=FF00FF00FF0000FFFF00FF00FF00FF00
| expect: MEM:310000C0=00FF00FF00FFFF00FF00FF0000FFFF00 MEM:310000D0=00FF00FFFF00FF00FF0000FF00FFFF00 MEM:310000E0=FF0000FFFF0000FFFF0000FF00FF00FF MEM:310000F0=00FF00FFFF0000FF00FFFF00FF00
| expect: D2=00000237
        move.w  #0x00,%ccr
        bhi.w   1f
        st      0(%a0)
1:
        move.w  #0x00,%ccr
        bls.w   1f
        st      1(%a0)
1:
        move.w  #0x00,%ccr
        bcc.w   1f
        st      2(%a0)
1:
        move.w  #0x00,%ccr
        bcs.w   1f
        st      3(%a0)
1:
        move.w  #0x00,%ccr
        bne.w   1f
        st      4(%a0)
1:
        move.w  #0x00,%ccr
        beq.w   1f
        st      5(%a0)
1:
        move.w  #0x00,%ccr
        bvc.w   1f
        st      6(%a0)
1:
        move.w  #0x00,%ccr
        bvs.w   1f
        st      7(%a0)
1:
        move.w  #0x00,%ccr
        bpl.w   1f
        st      8(%a0)
1:
        move.w  #0x00,%ccr
        bmi.w   1f
        st      9(%a0)
1:
        move.w  #0x00,%ccr
        bge.w   1f
        st      10(%a0)
1:
        move.w  #0x00,%ccr
        blt.w   1f
        st      11(%a0)
1:
        move.w  #0x00,%ccr
        bgt.w   1f
        st      12(%a0)
1:
        move.w  #0x00,%ccr
        ble.w   1f
        st      13(%a0)
1:
        move.w  #0x04,%ccr
        bhi.w   1f
        st      14(%a0)
1:
        move.w  #0x04,%ccr
        bls.w   1f
        st      15(%a0)
1:
        move.w  #0x04,%ccr
        bcc.w   1f
        st      16(%a0)
1:
        move.w  #0x04,%ccr
        bcs.w   1f
        st      17(%a0)
1:
        move.w  #0x04,%ccr
        bne.w   1f
        st      18(%a0)
1:
        move.w  #0x04,%ccr
        beq.w   1f
        st      19(%a0)
1:
        move.w  #0x04,%ccr
        bvc.w   1f
        st      20(%a0)
1:
        move.w  #0x04,%ccr
        bvs.w   1f
        st      21(%a0)
1:
        move.w  #0x04,%ccr
        bpl.w   1f
        st      22(%a0)
1:
        move.w  #0x04,%ccr
        bmi.w   1f
        st      23(%a0)
1:
        move.w  #0x04,%ccr
        bge.w   1f
        st      24(%a0)
1:
        move.w  #0x04,%ccr
        blt.w   1f
        st      25(%a0)
1:
        move.w  #0x04,%ccr
        bgt.w   1f
        st      26(%a0)
1:
        move.w  #0x04,%ccr
        ble.w   1f
        st      27(%a0)
1:
        move.w  #0x01,%ccr
        bhi.w   1f
        st      28(%a0)
1:
        move.w  #0x01,%ccr
        bls.w   1f
        st      29(%a0)
1:
        move.w  #0x01,%ccr
        bcc.w   1f
        st      30(%a0)
1:
        move.w  #0x01,%ccr
        bcs.w   1f
        st      31(%a0)
1:
        move.w  #0x01,%ccr
        bne.w   1f
        st      32(%a0)
1:
        move.w  #0x01,%ccr
        beq.w   1f
        st      33(%a0)
1:
        move.w  #0x01,%ccr
        bvc.w   1f
        st      34(%a0)
1:
        move.w  #0x01,%ccr
        bvs.w   1f
        st      35(%a0)
1:
        move.w  #0x01,%ccr
        bpl.w   1f
        st      36(%a0)
1:
        move.w  #0x01,%ccr
        bmi.w   1f
        st      37(%a0)
1:
        move.w  #0x01,%ccr
        bge.w   1f
        st      38(%a0)
1:
        move.w  #0x01,%ccr
        blt.w   1f
        st      39(%a0)
1:
        move.w  #0x01,%ccr
        bgt.w   1f
        st      40(%a0)
1:
        move.w  #0x01,%ccr
        ble.w   1f
        st      41(%a0)
1:
        move.w  #0x05,%ccr
        bhi.w   1f
        st      42(%a0)
1:
        move.w  #0x05,%ccr
        bls.w   1f
        st      43(%a0)
1:
        move.w  #0x05,%ccr
        bcc.w   1f
        st      44(%a0)
1:
        move.w  #0x05,%ccr
        bcs.w   1f
        st      45(%a0)
1:
        move.w  #0x05,%ccr
        bne.w   1f
        st      46(%a0)
1:
        move.w  #0x05,%ccr
        beq.w   1f
        st      47(%a0)
1:
        move.w  #0x05,%ccr
        bvc.w   1f
        st      48(%a0)
1:
        move.w  #0x05,%ccr
        bvs.w   1f
        st      49(%a0)
1:
        move.w  #0x05,%ccr
        bpl.w   1f
        st      50(%a0)
1:
        move.w  #0x05,%ccr
        bmi.w   1f
        st      51(%a0)
1:
        move.w  #0x05,%ccr
        bge.w   1f
        st      52(%a0)
1:
        move.w  #0x05,%ccr
        blt.w   1f
        st      53(%a0)
1:
        move.w  #0x05,%ccr
        bgt.w   1f
        st      54(%a0)
1:
        move.w  #0x05,%ccr
        ble.w   1f
        st      55(%a0)
1:
        move.w  #0x08,%ccr
        bhi.w   1f
        st      56(%a0)
1:
        move.w  #0x08,%ccr
        bls.w   1f
        st      57(%a0)
1:
        move.w  #0x08,%ccr
        bcc.w   1f
        st      58(%a0)
1:
        move.w  #0x08,%ccr
        bcs.w   1f
        st      59(%a0)
1:
        move.w  #0x08,%ccr
        bne.w   1f
        st      60(%a0)
1:
        move.w  #0x08,%ccr
        beq.w   1f
        st      61(%a0)
1:
        move.w  #0x08,%ccr
        bvc.w   1f
        st      62(%a0)
1:
        move.w  #0x08,%ccr
        bvs.w   1f
        st      63(%a0)
1:
        move.w  #0x08,%ccr
        bpl.w   1f
        st      64(%a0)
1:
        move.w  #0x08,%ccr
        bmi.w   1f
        st      65(%a0)
1:
        move.w  #0x08,%ccr
        bge.w   1f
        st      66(%a0)
1:
        move.w  #0x08,%ccr
        blt.w   1f
        st      67(%a0)
1:
        move.w  #0x08,%ccr
        bgt.w   1f
        st      68(%a0)
1:
        move.w  #0x08,%ccr
        ble.w   1f
        st      69(%a0)
1:
        move.w  #0x02,%ccr
        bhi.w   1f
        st      70(%a0)
1:
        move.w  #0x02,%ccr
        bls.w   1f
        st      71(%a0)
1:
        move.w  #0x02,%ccr
        bcc.w   1f
        st      72(%a0)
1:
        move.w  #0x02,%ccr
        bcs.w   1f
        st      73(%a0)
1:
        move.w  #0x02,%ccr
        bne.w   1f
        st      74(%a0)
1:
        move.w  #0x02,%ccr
        beq.w   1f
        st      75(%a0)
1:
        move.w  #0x02,%ccr
        bvc.w   1f
        st      76(%a0)
1:
        move.w  #0x02,%ccr
        bvs.w   1f
        st      77(%a0)
1:
        move.w  #0x02,%ccr
        bpl.w   1f
        st      78(%a0)
1:
        move.w  #0x02,%ccr
        bmi.w   1f
        st      79(%a0)
1:
        move.w  #0x02,%ccr
        bge.w   1f
        st      80(%a0)
1:
        move.w  #0x02,%ccr
        blt.w   1f
        st      81(%a0)
1:
        move.w  #0x02,%ccr
        bgt.w   1f
        st      82(%a0)
1:
        move.w  #0x02,%ccr
        ble.w   1f
        st      83(%a0)
1:
        move.w  #0x0A,%ccr
        bhi.w   1f
        st      84(%a0)
1:
        move.w  #0x0A,%ccr
        bls.w   1f
        st      85(%a0)
1:
        move.w  #0x0A,%ccr
        bcc.w   1f
        st      86(%a0)
1:
        move.w  #0x0A,%ccr
        bcs.w   1f
        st      87(%a0)
1:
        move.w  #0x0A,%ccr
        bne.w   1f
        st      88(%a0)
1:
        move.w  #0x0A,%ccr
        beq.w   1f
        st      89(%a0)
1:
        move.w  #0x0A,%ccr
        bvc.w   1f
        st      90(%a0)
1:
        move.w  #0x0A,%ccr
        bvs.w   1f
        st      91(%a0)
1:
        move.w  #0x0A,%ccr
        bpl.w   1f
        st      92(%a0)
1:
        move.w  #0x0A,%ccr
        bmi.w   1f
        st      93(%a0)
1:
        move.w  #0x0A,%ccr
        bge.w   1f
        st      94(%a0)
1:
        move.w  #0x0A,%ccr
        blt.w   1f
        st      95(%a0)
1:
        move.w  #0x0A,%ccr
        bgt.w   1f
        st      96(%a0)
1:
        move.w  #0x0A,%ccr
        ble.w   1f
        st      97(%a0)
1:
        move.w  #0x0C,%ccr
        bhi.w   1f
        st      98(%a0)
1:
        move.w  #0x0C,%ccr
        bls.w   1f
        st      99(%a0)
1:
        move.w  #0x0C,%ccr
        bcc.w   1f
        st      100(%a0)
1:
        move.w  #0x0C,%ccr
        bcs.w   1f
        st      101(%a0)
1:
        move.w  #0x0C,%ccr
        bne.w   1f
        st      102(%a0)
1:
        move.w  #0x0C,%ccr
        beq.w   1f
        st      103(%a0)
1:
        move.w  #0x0C,%ccr
        bvc.w   1f
        st      104(%a0)
1:
        move.w  #0x0C,%ccr
        bvs.w   1f
        st      105(%a0)
1:
        move.w  #0x0C,%ccr
        bpl.w   1f
        st      106(%a0)
1:
        move.w  #0x0C,%ccr
        bmi.w   1f
        st      107(%a0)
1:
        move.w  #0x0C,%ccr
        bge.w   1f
        st      108(%a0)
1:
        move.w  #0x0C,%ccr
        blt.w   1f
        st      109(%a0)
1:
        move.w  #0x0C,%ccr
        bgt.w   1f
        st      110(%a0)
1:
        move.w  #0x0C,%ccr
        ble.w   1f
        st      111(%a0)
1:
        move.w  #0x1B,%ccr
        bhi.w   1f
        st      112(%a0)
1:
        move.w  #0x1B,%ccr
        bls.w   1f
        st      113(%a0)
1:
        move.w  #0x1B,%ccr
        bcc.w   1f
        st      114(%a0)
1:
        move.w  #0x1B,%ccr
        bcs.w   1f
        st      115(%a0)
1:
        move.w  #0x1B,%ccr
        bne.w   1f
        st      116(%a0)
1:
        move.w  #0x1B,%ccr
        beq.w   1f
        st      117(%a0)
1:
        move.w  #0x1B,%ccr
        bvc.w   1f
        st      118(%a0)
1:
        move.w  #0x1B,%ccr
        bvs.w   1f
        st      119(%a0)
1:
        move.w  #0x1B,%ccr
        bpl.w   1f
        st      120(%a0)
1:
        move.w  #0x1B,%ccr
        bmi.w   1f
        st      121(%a0)
1:
        move.w  #0x1B,%ccr
        bge.w   1f
        st      122(%a0)
1:
        move.w  #0x1B,%ccr
        blt.w   1f
        st      123(%a0)
1:
        move.w  #0x1B,%ccr
        bgt.w   1f
        st      124(%a0)
1:
        move.w  #0x1B,%ccr
        ble.w   1f
        st      125(%a0)
1:
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbhi    %d1,1f
        st      128(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbls    %d1,1f
        st      129(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbcc    %d1,1f
        st      130(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbcs    %d1,1f
        st      131(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbne    %d1,1f
        st      132(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbeq    %d1,1f
        st      133(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbvc    %d1,1f
        st      134(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbvs    %d1,1f
        st      135(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbpl    %d1,1f
        st      136(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbmi    %d1,1f
        st      137(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbge    %d1,1f
        st      138(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dblt    %d1,1f
        st      139(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dbgt    %d1,1f
        st      140(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x00,%ccr
        dble    %d1,1f
        st      141(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbhi    %d1,1f
        st      142(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbls    %d1,1f
        st      143(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbcc    %d1,1f
        st      144(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbcs    %d1,1f
        st      145(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbne    %d1,1f
        st      146(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbeq    %d1,1f
        st      147(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbvc    %d1,1f
        st      148(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbvs    %d1,1f
        st      149(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbpl    %d1,1f
        st      150(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbmi    %d1,1f
        st      151(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbge    %d1,1f
        st      152(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dblt    %d1,1f
        st      153(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dbgt    %d1,1f
        st      154(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x04,%ccr
        dble    %d1,1f
        st      155(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbhi    %d1,1f
        st      156(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbls    %d1,1f
        st      157(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbcc    %d1,1f
        st      158(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbcs    %d1,1f
        st      159(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbne    %d1,1f
        st      160(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbeq    %d1,1f
        st      161(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbvc    %d1,1f
        st      162(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbvs    %d1,1f
        st      163(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbpl    %d1,1f
        st      164(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbmi    %d1,1f
        st      165(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbge    %d1,1f
        st      166(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dblt    %d1,1f
        st      167(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dbgt    %d1,1f
        st      168(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x01,%ccr
        dble    %d1,1f
        st      169(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbhi    %d1,1f
        st      170(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbls    %d1,1f
        st      171(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbcc    %d1,1f
        st      172(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbcs    %d1,1f
        st      173(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbne    %d1,1f
        st      174(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbeq    %d1,1f
        st      175(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbvc    %d1,1f
        st      176(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbvs    %d1,1f
        st      177(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbpl    %d1,1f
        st      178(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbmi    %d1,1f
        st      179(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbge    %d1,1f
        st      180(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dblt    %d1,1f
        st      181(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dbgt    %d1,1f
        st      182(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x05,%ccr
        dble    %d1,1f
        st      183(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbhi    %d1,1f
        st      184(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbls    %d1,1f
        st      185(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbcc    %d1,1f
        st      186(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbcs    %d1,1f
        st      187(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbne    %d1,1f
        st      188(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbeq    %d1,1f
        st      189(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbvc    %d1,1f
        st      190(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbvs    %d1,1f
        st      191(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbpl    %d1,1f
        st      192(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbmi    %d1,1f
        st      193(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbge    %d1,1f
        st      194(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dblt    %d1,1f
        st      195(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dbgt    %d1,1f
        st      196(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x08,%ccr
        dble    %d1,1f
        st      197(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbhi    %d1,1f
        st      198(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbls    %d1,1f
        st      199(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbcc    %d1,1f
        st      200(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbcs    %d1,1f
        st      201(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbne    %d1,1f
        st      202(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbeq    %d1,1f
        st      203(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbvc    %d1,1f
        st      204(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbvs    %d1,1f
        st      205(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbpl    %d1,1f
        st      206(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbmi    %d1,1f
        st      207(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbge    %d1,1f
        st      208(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dblt    %d1,1f
        st      209(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dbgt    %d1,1f
        st      210(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x02,%ccr
        dble    %d1,1f
        st      211(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbhi    %d1,1f
        st      212(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbls    %d1,1f
        st      213(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbcc    %d1,1f
        st      214(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbcs    %d1,1f
        st      215(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbne    %d1,1f
        st      216(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbeq    %d1,1f
        st      217(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbvc    %d1,1f
        st      218(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbvs    %d1,1f
        st      219(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbpl    %d1,1f
        st      220(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbmi    %d1,1f
        st      221(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbge    %d1,1f
        st      222(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dblt    %d1,1f
        st      223(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dbgt    %d1,1f
        st      224(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0A,%ccr
        dble    %d1,1f
        st      225(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbhi    %d1,1f
        st      226(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbls    %d1,1f
        st      227(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbcc    %d1,1f
        st      228(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbcs    %d1,1f
        st      229(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbne    %d1,1f
        st      230(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbeq    %d1,1f
        st      231(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbvc    %d1,1f
        st      232(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbvs    %d1,1f
        st      233(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbpl    %d1,1f
        st      234(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbmi    %d1,1f
        st      235(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbge    %d1,1f
        st      236(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dblt    %d1,1f
        st      237(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dbgt    %d1,1f
        st      238(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x0C,%ccr
        dble    %d1,1f
        st      239(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbhi    %d1,1f
        st      240(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbls    %d1,1f
        st      241(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbcc    %d1,1f
        st      242(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbcs    %d1,1f
        st      243(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbne    %d1,1f
        st      244(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbeq    %d1,1f
        st      245(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbvc    %d1,1f
        st      246(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbvs    %d1,1f
        st      247(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbpl    %d1,1f
        st      248(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbmi    %d1,1f
        st      249(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbge    %d1,1f
        st      250(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dblt    %d1,1f
        st      251(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dbgt    %d1,1f
        st      252(%a0)
1:
        add.l   %d1,%d2
        moveq   #5,%d1
        move.w  #0x1B,%ccr
        dble    %d1,1f
        st      253(%a0)
1:
        add.l   %d1,%d2
        jmp     0x33000000
