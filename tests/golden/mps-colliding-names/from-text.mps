NAME                 m
OBJSENSE
    MAX
ROWS
 N  OBJROW            
 L  d_1               
 L  d1                
 L  ef_1              
 L  ef_1@@2           
 L  k1_1              
 L  k2_1              
COLUMNS
    ab        OBJROW    1
    ab        ef_1      1
    ab@@2     OBJROW    1
    ab@@2     ef_1@@2   1
    c         OBJROW    1
    c         d_1       1
    c@@1      OBJROW    1
    c@@1      d1        1
    x@@[a_b]  OBJROW    1
    x@@[a_b]  k1_1      1
    x@@[a_b]@@5  OBJROW    1
    x@@[a_b]@@5  k2_1      1
RHS
    RHS       d_1       1
    RHS       d1        2
    RHS       ef_1      4
    RHS       ef_1@@2   3
    RHS       k1_1      5
    RHS       k2_1      6
BOUNDS
 LO BOUND     ab        0
 PL BOUND     ab      
 LO BOUND     ab@@2     0
 PL BOUND     ab@@2   
 LO BOUND     c         0
 PL BOUND     c       
 LO BOUND     c@@1      0
 PL BOUND     c@@1    
 LO BOUND     x@@[a_b]  0
 PL BOUND     x@@[a_b]
 LO BOUND     x@@[a_b]@@5  0
 PL BOUND     x@@[a_b]@@5
ENDATA
