NAME                 m
ROWS
 N  OBJROW            
 L  cap               
 L  half              
 E  tie               
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    bin       OBJROW    -1
    bin       cap       1
    MARKER    'MARKER'                 'INTEND'
    fixed     OBJROW    1
    free      tie       1
    MARKER    'MARKER'                 'INTORG'
    ifixed    OBJROW    1
    ilower    OBJROW    1
    ilower    cap       1
    MARKER    'MARKER'                 'INTEND'
    implicit  OBJROW    1
    MARKER    'MARKER'                 'INTORG'
    iupper    OBJROW    -1
    iupper    half      2
    MARKER    'MARKER'                 'INTEND'
    lower     OBJROW    1
    lower     tie       -1
    ranged    OBJROW    1
    upper     OBJROW    -1
RHS
    RHS       cap       10
    RHS       half      7
    RHS       tie       1
BOUNDS
 BV BOUND     bin       1
 FX BOUND     fixed     2.5
 MI BOUND     free    
 PL BOUND     free    
 FX BOUND     ifixed    3
 LI BOUND     ilower    1
 PL BOUND     ilower  
 LO BOUND     implicit  0
 UP BOUND     implicit  2
 MI BOUND     iupper  
 UI BOUND     iupper    4
 LO BOUND     lower     -2
 PL BOUND     lower   
 LO BOUND     ranged    1
 UP BOUND     ranged    3
 MI BOUND     upper   
 UP BOUND     upper     7.5
ENDATA
